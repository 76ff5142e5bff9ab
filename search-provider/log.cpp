/*
 * Writes prefixed lines to stderr, flushed at once; LogOnce keeps each distinct text it has met,
 * so repeats stay silent.
 */
#include "log.h"

#include <cstdio>

#include <QSet>

namespace wb {

void LogLine(const QString& message) {
    std::fprintf(stderr, "woerterbuch-search-provider: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

void LogOnce(const QString& message) {
    static QSet<QString> logged;
    if (logged.contains(message)) return;
    logged.insert(message);
    LogLine(message);
}

}  // namespace wb
