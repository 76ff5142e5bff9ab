#include "quit_on_signal.h"

#include <signal.h>

#include <QCoreApplication>

#include <cerrno>

#include <gtest/gtest.h>

namespace wb {
namespace {

// The handler may run between any two instructions of the program, also between a failing
// call and the look at its errno: it must leave errno as it found it, also when its own
// write fails because the wake-up pipe is full.
TEST(QuitOnSignal, TheHandlerLeavesErrnoAsItWas) {
    int argc = 1;
    char name[] = "quit_on_signal_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QuitOnSignal quit;
    EXPECT_FALSE(QuitWasAsked());
    // No event loop empties the pipe: after some 64 KiB of wake-ups every write fails.
    for (int i = 0; i < 70'000; ++i) {
        errno = ERANGE;
        ::raise(SIGTERM);
        ASSERT_EQ(errno, ERANGE) << "after signal " << i + 1;
    }
    EXPECT_TRUE(QuitWasAsked());
}

}  // namespace
}  // namespace wb
