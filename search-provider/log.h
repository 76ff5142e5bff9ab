#pragma once

#include <QString>

namespace wb {

// One line on stderr, which the journal keeps for a program D-Bus started.
void LogLine(const QString& message);

}  // namespace wb
