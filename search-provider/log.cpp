#include "log.h"

#include <cstdio>

namespace wb {

void LogLine(const QString& message) {
    std::fprintf(stderr, "woerterbuch-search-provider: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

}  // namespace wb
