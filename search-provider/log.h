#pragma once

#include <QString>

namespace wb {

// One line on stderr, which the journal keeps for a program D-Bus started.
void LogLine(const QString& message);

// The same, but only the first time this program meets `message`: for what may recur at
// every call (a result cut short, a request refused), where one line says all.
void LogOnce(const QString& message);

}  // namespace wb
