#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ranked_search.h"
#include "result_activator.h"
#include "result_id.h"
#include "word_list_setup.h"

namespace wb {

// One result as the desktop shows it; each text at most kMaxShownChars long.
struct ProviderResult {
    QString id;
    QString translation;  // the field the query was not found in, as shown and copied
    QString word;         // the field it was found in, which `translation` translates; empty
                          // when the line has no other field, and so `translation` is it
    MatchRank rank;
};

// What the GNOME Shell and the KRunner interface share: the ranked search on the user's word
// list, the results handed out, and their activation. Every call counts as activity.
class SearchProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxResults = 20;

    SearchProvider(const WordListSetup& setup, RankedSearch& search,
                   const ResultActivator& activator, QObject* parent = nullptr);

    // A new query: the list is read afresh.
    QList<ProviderResult> search(const QString& query);
    // A query that may extend the last one: the same answer as search(query).
    QList<ProviderResult> refine(const QString& query);
    // Drops the kept matches of the last query.
    void forget();

    // The translation, the line and the display texts of a result id; false for a bad id.
    static std::optional<ProviderResult> describe(const QString& id);
    void activate(const QString& id);
    void copy(const QString& id);
    void startWindow();

signals:
    void called();

private:
    enum class Mode { Fresh, Refine };
    QList<ProviderResult> answer(const QString& query, Mode mode);
    void report(const QString& problem);

    const WordListSetup& setup_;
    RankedSearch& search_;
    const ResultActivator& activator_;
    QString lastProblem_;
};

// Terms as one query: blanks between and around words become one blank.
QString QueryFromTerms(const QStringList& terms);

}  // namespace wb
