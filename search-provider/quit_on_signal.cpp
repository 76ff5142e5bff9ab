/*
 * Turns SIGTERM and SIGINT into an ordinary event: the handler sets a flag and writes a byte to a
 * pipe, and a notifier on the read end then exits the event loop. Long work that does not return
 * to the loop can poll the flag through QuitWasAsked.
 */
#include "quit_on_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <QCoreApplication>

#include "log.h"

namespace wb {

namespace {

int signalPipeWriteEnd = -1;
std::atomic<bool> quitAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnSignal(int) {
    // Only async-signal-safe calls here, and errno as the interrupted code left it: a full
    // pipe (which already holds a wake-up) makes the write fail with EAGAIN.
    const int interruptedErrno = errno;
    quitAsked.store(true, std::memory_order_relaxed);
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipeWriteEnd, &byte, 1);
    errno = interruptedErrno;
}

}  // namespace

bool QuitWasAsked() { return quitAsked.load(std::memory_order_relaxed); }

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
    // Non-blocking at both ends: the handler's write must not hang on a full pipe, and the
    // draining loop below must end on an empty one.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        LogLine(QStringLiteral("cannot watch for SIGTERM; it will end the program at once"));
        return;
    }
    // Set before the handlers are installed, so they find a valid descriptor.
    signalPipeWriteEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    // Without a pipe no handler was installed, so there is nothing to undo.
    if (pipe_[0] < 0) return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    signalPipeWriteEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

}  // namespace wb
