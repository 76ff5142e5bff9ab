/*
 * Translates between KRunner's D-Bus calls and the SearchProvider: Match turns search results into
 * rows with a text and a relevance, and Run brings a row's id back to be activated or copied. The
 * stream operators give the two structures their wire form, and registerTypes must make them known
 * to QtDBus before the object is registered. Each slot emits called() first, which main connects
 * to the idle and heap timers.
 */
#include "krunner_adaptor.h"

#include <QDBusMetaType>
#include <QLocale>

#include "log.h"

namespace wb {

// The order of the fields makes the wire signature (sssida{sv}), so operator>> has to read them in
// this same order.
QDBusArgument& operator<<(QDBusArgument& argument, const RemoteMatch& match) {
    argument.beginStructure();
    argument << match.id << match.text << match.iconName << match.type << match.relevance
             << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteMatch& match) {
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance >>
        match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const RemoteAction& action) {
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteAction& action) {
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

// The rank's value indexes the table, so it must lie in 0 to 6. The position counts from 0 over
// the whole answer, not within a tier: the third result, with rank value 1, gets 0.775 - 0.004 * 2
// = 0.767.
double Relevance(ForgivingTier rank, int position) {
    // Below 1, which KRunner's own runners give a name that is the query (an application
    // called so), and a band for each tier.
    constexpr double kByRank[] = {0.875, 0.775, 0.675, 0.575, 0.475, 0.375, 0.275};
    constexpr double kStep = 0.004;  // 20 results stay inside their tier's band
    return kByRank[static_cast<int>(rank)] - kStep * position;
}

// A result without a word shows its translation alone, with no arrow before it.
QString RowText(const ProviderResult& result) {
    QString row = result.word.isEmpty()
                      ? result.translation
                      : result.word + QStringLiteral(" \u2192 ") + result.translation;
    // Where more than one list is searched: "Haus → maison (Französisch)".
    if (!result.languages.isEmpty())
        row += QStringLiteral(" (") + result.languages + QLatin1Char(')');
    return row;
}

KRunnerAdaptor::KRunnerAdaptor(SearchProvider* provider)
    : QDBusAbstractAdaptor(provider), provider_(provider) {}

// The lists are registered beside their elements because the slots return lists, and each
// registration needs both stream operators of its element.
void KRunnerAdaptor::registerTypes() {
    qDBusRegisterMetaType<RemoteMatch>();
    qDBusRegisterMetaType<QList<RemoteMatch>>();
    qDBusRegisterMetaType<RemoteAction>();
    qDBusRegisterMetaType<QList<RemoteAction>>();
}

QList<RemoteAction> KRunnerAdaptor::Actions() {
    emit provider_->called();
    const bool german = QLocale().language() == QLocale::German;
    return {RemoteAction{
        QString::fromLatin1(kCopyAction),
        german ? QStringLiteral("Übersetzung kopieren") : QStringLiteral("Copy the translation"),
        QStringLiteral("edit-copy")}};
}

QList<RemoteMatch> KRunnerAdaptor::Match(const QString& query) {
    emit provider_->called();
    QList<RemoteMatch> matches;
    const QList<ProviderResult> results = provider_->search(query);
    for (int i = 0; i < results.size(); ++i) {
        const ProviderResult& result = results[i];
        matches.append(RemoteMatch{
            result.id,
            RowText(result),
            QStringLiteral("woerterbuch"),
            kPossibleMatch,
            Relevance(result.rank, i),
            QVariantMap{{QStringLiteral("actions"), QStringList{QString::fromLatin1(kCopyAction)}}},
        });
    }
    return matches;
}

void KRunnerAdaptor::Run(const QString& matchId, const QString& actionId) {
    emit provider_->called();
    // An empty actionId means that the row itself was chosen, not the action offered beside it.
    if (actionId.isEmpty()) provider_->activate(matchId);
    else if (actionId == QLatin1String(kCopyAction)) provider_->copy(matchId);
    else LogLine(QStringLiteral("Run was asked for an action this runner does not have"));
}

void KRunnerAdaptor::Teardown() {
    emit provider_->called();
    provider_->forget();
}

}  // namespace wb
