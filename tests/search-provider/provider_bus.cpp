/*
 * Blocking D-Bus calls that let tests drive the search provider as GNOME Shell and KRunner do, and
 * watch its life from outside. Requests to the provider's well-known name can make the bus start
 * it, while questions about that name go to the bus daemon and start nothing. The typed wrappers
 * check the reply's signature before unpacking it, so a change in wire format fails the test. The
 * process helpers read /proc instead, because a process can outlive its hold on the bus name.
 */
#include "provider_bus.h"

#include <signal.h>

#include <QDBusMetaType>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>

#include <gtest/gtest.h>

namespace wb::test {

namespace {

// Bounds each call: past it QtDBus hands back an error message, so a stuck provider fails a test
// instead of hanging it.
constexpr int kCallTimeoutMs = 30 * 1000;

QDBusMessage BusCall(const QDBusConnection& bus, const QString& method, const QVariantList& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    message.setArguments(args);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

}  // namespace

ProviderBus::ProviderBus() : bus_(QDBusConnection::sessionBus()) {
    // QtDBus can only marshal a map of strings once its type is registered, which
    // setActivationEnvironment relies on.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

QDBusMessage ProviderBus::callConnection(const QString& connection, const QString& interface,
                                         const QString& method, const QVariantList& args) const {
    // Given a unique name, the message reaches that very connection even after it has released the
    // well-known name, and no new provider is started.
    QDBusMessage message =
        QDBusMessage::createMethodCall(connection, kObjectPath, interface, method);
    message.setArguments(args);
    return bus_.call(message, QDBus::Block, kCallTimeoutMs);
}

void ProviderBus::callWithoutWaiting(const QString& interface, const QString& method,
                                     const QVariantList& args) const {
    QDBusMessage message = QDBusMessage::createMethodCall(kBusName, kObjectPath, interface, method);
    message.setArguments(args);
    bus_.asyncCall(message, kCallTimeoutMs);
}

QDBusMessage ProviderBus::call(const QString& interface, const QString& method,
                               const QVariantList& args, bool mayFail) const {
    QDBusMessage reply = callConnection(kBusName, interface, method, args);
    // EXPECT does not stop the test, so an error reply is still returned and callers have to cope
    // with it.
    if (!mayFail) {
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorName().toStdString() << " "
            << reply.errorMessage().toStdString();
    }
    return reply;
}

QStringList ProviderBus::initialResultSet(const QStringList& terms) const {
    // Wrapped in one QVariant, the terms travel as a single "as" argument.
    const QDBusMessage reply =
        call(kGnomeShell, QStringLiteral("GetInitialResultSet"), {QVariant::fromValue(terms)});
    EXPECT_EQ(reply.signature(), QStringLiteral("as"));
    return reply.arguments().value(0).toStringList();
}

QStringList ProviderBus::subsearchResultSet(const QStringList& previous,
                                            const QStringList& terms) const {
    const QDBusMessage reply = call(kGnomeShell, QStringLiteral("GetSubsearchResultSet"),
                                    {QVariant::fromValue(previous), QVariant::fromValue(terms)});
    EXPECT_EQ(reply.signature(), QStringLiteral("as"));
    return reply.arguments().value(0).toStringList();
}

QList<QVariantMap> ProviderBus::resultMetas(const QStringList& ids) const {
    const QDBusMessage reply =
        call(kGnomeShell, QStringLiteral("GetResultMetas"), {QVariant::fromValue(ids)});
    EXPECT_EQ(reply.signature(), QStringLiteral("aa{sv}"));
    // at(0) must not be reached on an empty argument list.
    if (reply.arguments().isEmpty()) return {};
    return qdbus_cast<QList<QVariantMap>>(reply.arguments().at(0));
}

QList<RemoteMatch> ProviderBus::match(const QString& query) const {
    const QDBusMessage reply = call(kKRunner, QStringLiteral("Match"), {query});
    EXPECT_EQ(reply.signature(), QStringLiteral("a(sssida{sv})"));
    QList<RemoteMatch> matches;
    if (reply.arguments().isEmpty()) return matches;
    const QDBusArgument argument = reply.arguments().at(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        // Each extraction consumes one structure and moves the argument on, which is what brings
        // atEnd() about.
        RemoteMatch match;
        argument >> match;
        matches.append(match);
    }
    argument.endArray();
    return matches;
}

// Affects only providers started afterwards; a running one keeps its environment. Variables not
// named here keep what an earlier call gave them.
void ProviderBus::setActivationEnvironment(const QMap<QString, QString>& variables) const {
    const QDBusMessage reply = BusCall(bus_, QStringLiteral("UpdateActivationEnvironment"),
                                       {QVariant::fromValue(variables)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

bool ProviderBus::providerRuns() const {
    const QDBusMessage reply = BusCall(bus_, QStringLiteral("NameHasOwner"), {kBusName});
    return reply.arguments().value(0).toBool();
}

pid_t ProviderBus::providerPid() const {
    const QDBusMessage reply =
        BusCall(bus_, QStringLiteral("GetConnectionUnixProcessID"), {kBusName});
    if (reply.type() != QDBusMessage::ReplyMessage) return 0;
    return static_cast<pid_t>(reply.arguments().value(0).toUInt());
}

QString ProviderBus::providerConnection() const {
    const QDBusMessage reply = BusCall(bus_, QStringLiteral("GetNameOwner"), {kBusName});
    // An error reply carries its text as first argument, which would otherwise pass for a
    // connection name.
    if (reply.type() != QDBusMessage::ReplyMessage) return {};
    return reply.arguments().value(0).toString();
}

bool ProviderBus::waitForProviderToEnd(int ms) const {
    QElapsedTimer waited;
    waited.start();
    while (providerRuns()) {
        // Checked after the owner query, so even 0 ms asks once.
        if (waited.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

void ProviderBus::stopProvider() const {
    // The check for 0 matters: kill(0, ...) would signal the test's own process group.
    if (const pid_t pid = providerPid(); pid > 0) ::kill(pid, SIGTERM);
    EXPECT_TRUE(waitForProviderToEnd(10 * 1000)) << "the provider did not end";
}

std::vector<pid_t> ProcessesOf(const std::string& program) {
    std::vector<pid_t> pids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries are processes: "42" goes on, "self" is skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ignored);
        // The link is unreadable for a zombie or a process that has just gone, so those do not
        // count as running. The match is exact, so `program` must be the resolved absolute path.
        if (!ignored && exe == program) pids.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return pids;
}

std::string CurrentDirectoryOf(pid_t pid) {
    std::error_code ignored;
    // A failed read gives an empty string, which equals no folder.
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ignored).string();
}

}  // namespace wb::test
