#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "search_provider.h"

namespace wb {

// One entry of Match's answer, (sssida{sv}).
struct RemoteMatch {
    QString id;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};

// One entry of Actions' answer, (sss).
struct RemoteAction {
    QString id;
    QString text;
    QString iconName;
};

QDBusArgument& operator<<(QDBusArgument& argument, const RemoteMatch& match);
const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteMatch& match);
QDBusArgument& operator<<(QDBusArgument& argument, const RemoteAction& action);
const QDBusArgument& operator>>(const QDBusArgument& argument, RemoteAction& action);

// KRunner's match type for "something that may match the query": a word of the list is
// never the one thing the user typed, as an application of that name is (its type is
// ExactMatch, 100, which sorts before every other type). Run on it copies, as asked.
inline constexpr int kPossibleMatch = 20;
inline constexpr const char* kCopyAction = "copy";

// Relevance in 0 to 1: by rank, and a little less for each result before it.
double Relevance(MatchRank rank, int position);
// KRunner shows the subtext on the selected row alone: the row's text names both words,
// "Haff → bay", so that every row says why it matched.
QString RowText(const ProviderResult& result);

// org.kde.krunner1, as KRunner's D-Bus runners are called.
class KRunnerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")
public:
    explicit KRunnerAdaptor(SearchProvider* provider);

    static void registerTypes();

public slots:
    QList<wb::RemoteAction> Actions();
    QList<wb::RemoteMatch> Match(const QString& query);
    void Run(const QString& matchId, const QString& actionId);
    void Teardown();

private:
    SearchProvider* provider_;
};

}  // namespace wb

Q_DECLARE_METATYPE(wb::RemoteMatch)
Q_DECLARE_METATYPE(wb::RemoteAction)
