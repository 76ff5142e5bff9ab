/*
 * Offers a SearchProvider to GNOME Shell over D-Bus: the public slots become the methods of the
 * interface named in Q_CLASSINFO, with search terms and result ids travelling as strings.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include "search_provider.h"

namespace wb {

// org.gnome.Shell.SearchProvider2, as GNOME Shell's overview calls it.
class GnomeShellAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
public:
    explicit GnomeShellAdaptor(SearchProvider* provider);

    // main calls this before the object goes on the bus, since QtDBus sends a QList<QVariantMap>
    // only once that type is registered.
    static void registerTypes();

public slots:
    QStringList GetInitialResultSet(const QStringList& terms);
    QStringList GetSubsearchResultSet(const QStringList& previousResults, const QStringList& terms);
    QList<QVariantMap> GetResultMetas(const QStringList& identifiers);
    void ActivateResult(const QString& identifier, const QStringList& terms, uint timestamp);
    void LaunchSearch(const QStringList& terms, uint timestamp);

private:
    SearchProvider* provider_;
};

}  // namespace wb
