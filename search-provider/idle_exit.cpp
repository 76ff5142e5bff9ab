/*
 * Ends the event loop once calls stay away: touch() restarts a clock, and a repeating timer
 * compares that clock with the limit, which IdleTimeoutMs reads from the environment.
 */
#include "idle_exit.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include "log.h"

namespace wb {

namespace {
constexpr int kDefaultIdleSeconds = 30;
constexpr int kLongestIdleSeconds = 24 * 60 * 60;
constexpr int kTickMs = 500;
}  // namespace

int IdleTimeoutMs() {
    if (qEnvironmentVariableIsEmpty("WOERTERBUCH_IDLE_TIMEOUT")) return kDefaultIdleSeconds * 1000;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("WOERTERBUCH_IDLE_TIMEOUT", &ok);
    // The upper bound also keeps the product below within int: 86400 * 1000 is 86,400,000.
    if (!ok || seconds < 1 || seconds > kLongestIdleSeconds) {
        LogLine(QStringLiteral("WOERTERBUCH_IDLE_TIMEOUT is '%1', not a whole number of seconds "
                               "from 1 to %2; ending after the usual %3 s without a call")
                    .arg(qEnvironmentVariable("WOERTERBUCH_IDLE_TIMEOUT"))
                    .arg(kLongestIdleSeconds)
                    .arg(kDefaultIdleSeconds));
        return kDefaultIdleSeconds * 1000;
    }
    return seconds * 1000;
}

IdleExit::IdleExit(int idleMs, std::function<bool()> keepAlive, QObject* parent)
    : QObject(parent), idleMs_(idleMs), keepAlive_(std::move(keepAlive)) {
    sinceLastCall_.start();
    connect(&ticker_, &QTimer::timeout, this, &IdleExit::tick);
    ticker_.start(kTickMs);
}

void IdleExit::touch() { sinceLastCall_.restart(); }

void IdleExit::tick() {
    if (!QDBusConnection::sessionBus().isConnected()) {
        LogLine(QStringLiteral("the session bus went away; ending"));
        QCoreApplication::exit(0);
        return;
    }
    // Looked at every 500 ms, so a 30 s limit may end the program about half a second late.
    if (sinceLastCall_.elapsed() < idleMs_) return;
    // The clock is not restarted here, so keepAlive is asked again at each tick and the program
    // ends soon after it says no.
    if (keepAlive_ && keepAlive_()) return;
    QCoreApplication::exit(0);
}

}  // namespace wb
