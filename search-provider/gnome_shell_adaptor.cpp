#include "gnome_shell_adaptor.h"

#include <QDBusMetaType>

#include "log.h"
#include "reply_limits.h"

namespace wb {

namespace {

QStringList Ids(const QList<ProviderResult>& results) {
    QStringList ids;
    for (const ProviderResult& result : results) ids.append(result.id);
    return ids;
}

}  // namespace

GnomeShellAdaptor::GnomeShellAdaptor(SearchProvider* provider)
    : QDBusAbstractAdaptor(provider), provider_(provider) {}

void GnomeShellAdaptor::registerTypes() { qDBusRegisterMetaType<QList<QVariantMap>>(); }

QStringList GnomeShellAdaptor::GetInitialResultSet(const QStringList& terms) {
    emit provider_->called();
    return Ids(provider_->search(QueryFromTerms(terms)));
}

QStringList GnomeShellAdaptor::GetSubsearchResultSet(const QStringList& previousResults,
                                                     const QStringList& terms) {
    emit provider_->called();
    // The previous results are only the few handed out, and a longer query may have better
    // ones elsewhere in the list: it is searched afresh, which the index answers as fast as
    // narrowing them would.
    Q_UNUSED(previousResults);
    return Ids(provider_->search(QueryFromTerms(terms)));
}

QList<QVariantMap> GnomeShellAdaptor::GetResultMetas(const QStringList& identifiers) {
    emit provider_->called();
    QList<QVariantMap> metas;
    // The Shell asks for the few results it shows; a caller asking for more than one reply
    // can carry gets what fits.
    ReplyBudget budget;
    for (const QString& id : identifiers) {
        // The results just handed out as they were made; ids of an earlier call from theirs.
        const std::optional<ProviderResult> result = provider_->describe(id);
        if (!result) continue;
        // Where more than one list is searched, the list's languages too: "Haus (Französisch)".
        QString description = result->word;
        if (!result->languages.isEmpty())
            description += (description.isEmpty() ? QStringLiteral("(") : QStringLiteral(" (")) +
                           result->languages + QLatin1Char(')');
        // The translation twice: as the name and as clipboardText.
        if (!budget.take({&id, &result->translation, &result->translation, &description})) {
            LogOnce(
                QStringLiteral("GetResultMetas asked for more results than one reply can "
                               "carry; it got those that fit"));
            break;
        }
        metas.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), result->translation},
            // What the translation translates, so that the row reads "house  Haus".
            {QStringLiteral("description"), description},
            {QStringLiteral("gicon"), QStringLiteral("woerterbuch")},
            // The Shell copies this itself on activation, also where this program may not.
            {QStringLiteral("clipboardText"), result->translation},
        });
    }
    return metas;
}

void GnomeShellAdaptor::ActivateResult(const QString& identifier, const QStringList& terms,
                                       uint timestamp) {
    emit provider_->called();
    Q_UNUSED(terms);
    Q_UNUSED(timestamp);
    // The Shell copies the clipboardText of the result's meta itself, at the same moment:
    // copying here too would race it for the X selection, and a window would open beside a
    // copy already made. Only an id that had no meta, and so nothing to copy, opens the window.
    if (!provider_->describe(identifier)) provider_->startWindow();
}

void GnomeShellAdaptor::LaunchSearch(const QStringList& terms, uint timestamp) {
    emit provider_->called();
    // The window takes no query; it opens empty.
    Q_UNUSED(terms);
    Q_UNUSED(timestamp);
    provider_->startWindow();
}

}  // namespace wb
