#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "forgiving_search.h"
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
    ForgivingTier rank;
    QString languages;  // the language beside German of the list it came from
                        // ("Französisch"), when more than one list is searched; else empty
};

// What the GNOME Shell and the KRunner interface share: the forgiving search on the user's
// word list and on the dictionaries added beside it, the results handed out, and their
// activation.
class SearchProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxResults = 20;

    SearchProvider(const WordListSetup& setup, ForgivingSearch& search,
                   const ResultActivator& activator, QObject* parent = nullptr);

    // Searches the added dictionary `name` (woerterbuch-import --add) too, ranked together with
    // the user's list by tier, each row naming its list's languages. Its results' ids begin
    // with "name:"; the list's own ids stay as they are.
    void addList(const std::string& name, ForgivingSearch& search);

    // The results of a query as typed, blanks between and around its words counting as one:
    // each made once, from its line, and kept until the next query for describe().
    QList<ProviderResult> search(const QString& query);
    // The desktop's search session ended: gives back what the index's calls read.
    void forget();

    // The result of an id: as the last search() handed it out, or, for an id of an earlier
    // answer (a desktop may ask about one later, or after this program was restarted), made
    // from what the id carries, its rank then ForgivingTier::Anywhere. Nothing for an id no
    // result has.
    std::optional<ProviderResult> describe(const QString& id) const;
    void activate(const QString& id);
    void copy(const QString& id);
    void startWindow();

signals:
    // A call of the desktop: the activity that holds the idle exit off. The two interfaces
    // raise it, once for each of their calls; it is declared here, as a signal of an
    // interface would be sent over the bus.
    void called();

private:
    struct AddedList {
        std::string name;
        ForgivingSearch* search;
    };
    // The answers of the user's list and then of each added one, in that order; an empty one
    // for a list that could not be read, which is reported. `problem` is set then.
    std::vector<std::vector<ForgivingMatch>> answers(const Text& query, bool& problem);
    void report(const QString& problem);
    QString labelOf(const std::string& name) const;

    const WordListSetup& setup_;
    ForgivingSearch& search_;
    std::vector<AddedList> added_;
    const ResultActivator& activator_;
    QString lastProblem_;
    QHash<QString, ProviderResult> handedOut_;  // the last search()'s results, by id
};

// Terms as one query, for search(): joined by a blank.
QString QueryFromTerms(const QStringList& terms);

}  // namespace wb
