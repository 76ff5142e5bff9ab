#pragma once

#include <sys/types.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <vector>

#include "krunner_adaptor.h"  // RemoteMatch and how D-Bus carries it

namespace wb::test {

inline const QString kBusName =
    QStringLiteral("example.offline_woerterbuch.woerterbuch.SearchProvider");
inline const QString kObjectPath =
    QStringLiteral("/example/offline_woerterbuch/woerterbuch/SearchProvider");
inline const QString kGnomeShell = QStringLiteral("org.gnome.Shell.SearchProvider2");
inline const QString kKRunner = QStringLiteral("org.kde.krunner1");

// The session bus as the desktop sees it: calls with the exact signatures, and the bus
// daemon's control over what activated services are started with.
class ProviderBus {
public:
    ProviderBus();

    // A call to the provider's object; fails the test on a D-Bus error unless `mayFail`.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args,
                      bool mayFail = false) const;
    // The same call to the provider's object on one connection (a unique name), whatever
    // owns the provider's name now; it may fail.
    QDBusMessage callConnection(const QString& connection, const QString& interface,
                                const QString& method, const QVariantList& args) const;
    // A call whose answer is not waited for.
    void callWithoutWaiting(const QString& interface, const QString& method,
                            const QVariantList& args) const;

    // GNOME Shell's calls.
    QStringList initialResultSet(const QStringList& terms) const;
    QStringList subsearchResultSet(const QStringList& previous, const QStringList& terms) const;
    QList<QVariantMap> resultMetas(const QStringList& ids) const;
    // KRunner's.
    QList<RemoteMatch> match(const QString& query) const;

    // What D-Bus starts the provider with from now on.
    void setActivationEnvironment(const QMap<QString, QString>& variables) const;
    bool providerRuns() const;
    pid_t providerPid() const;
    // The unique name of the connection that owns the provider's name, empty when none does.
    QString providerConnection() const;
    // Ends a running provider and waits until its name is gone.
    void stopProvider() const;
    // Waits up to `ms` for the name to lose its owner; true when it did.
    bool waitForProviderToEnd(int ms) const;

private:
    QDBusConnection bus_;
};

// Processes whose program file is `program`.
std::vector<pid_t> ProcessesOf(const std::string& program);
std::string CurrentDirectoryOf(pid_t pid);

}  // namespace wb::test
