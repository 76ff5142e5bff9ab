/*
 * Restarts a single-shot timer at every touch(), so the trim and paused() come once, a second
 * after the last call of a burst.
 */
#include "idle_heap_trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wb {

namespace {
constexpr int kPauseMs = 1000;
}  // namespace

IdleHeapTrim::IdleHeapTrim(QObject* parent) : QObject(parent) {
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, [this] {
#if defined(__GLIBC__)
        ::malloc_trim(0);
#endif
        emit paused();
    });
}

void IdleHeapTrim::touch() { pause_.start(); }

}  // namespace wb
