#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forgiving_search.h"
#include "list_notes.h"
#include "quick_row.h"

namespace wb {

// A word list the quick window answers from, under the name its rows carry, and how its
// search is made (again, after it was dropped).
struct QuickSource {
    QString name;  // "de-en", "deu-fra"
    std::function<std::unique_ptr<ForgivingSearch>()> make;
    // Its languages as its rows and the choice of lists show them ("Französisch"); empty
    // when it is the only list.
    QString label = {};
    std::unique_ptr<ForgivingSearch> search = nullptr;  // made by QuickLookup
};

// The quick window's searches: the forgiving search of each list, their answers merged by
// tier as the desktop search merges them (the lists taking turns within a tier); the words
// offered when nothing is found; and the one list the user may restrict them to.
class QuickLookup {
public:
    static constexpr int kMaxRows = 50;
    static constexpr std::size_t kSuggestions = 5;
    // Each word asked for reads the lists once more.
    static constexpr qsizetype kSuggestedWordsOfAQuery = 3;

    explicit QuickLookup(std::vector<QuickSource> sources);

    // At most `limit` rows; none for a blank query or one with a character the lists cannot
    // hold. A list that cannot be read gives none, and its reason in problem().
    std::vector<QuickRow> find(const QString& query, int limit = kMaxRows);
    // The words of the lists nearest to a query that found nothing, within the typing errors
    // the search forgives (reads each list whole); for a query of several words, when the
    // whole has none, those nearest to each of its first words.
    QStringList suggestions(const QString& query) const;
    // Why the last find() missed a list; empty when none was missed.
    const QString& problem() const { return problem_; }
    // Replaces the lists (dictionaries added or removed while the program waited), each
    // search made anew, to be indexed by startIndexing(); a restriction stays on the list of
    // the same name, and goes with it.
    void setSources(std::vector<QuickSource> sources);
    std::size_t listCount() const { return sources_.size(); }
    // The label of list `list` (< listCount()).
    const QString& listLabel(std::size_t list) const { return sources_[list].label; }
    // Only list `list` answers and offers words from now on, through drop() too; nullopt, or a
    // list that is not there, lets every list answer again.
    void restrictTo(std::optional<std::size_t> list);
    std::optional<std::size_t> restriction() const { return only_; }

    // Gives back what queries read of the saved indexes, while the window is away.
    void releaseMemory();
    // Drops every search with its index and base forms, and the pages of the side files of
    // notes, for the wait between two starts: the next startIndexing() maps the saved
    // indexes again, and the base forms are loaded anew.
    void drop();
    void startIndexing();
    // Waits until each list's index and base forms are there (built on threads of their own),
    // so that the next query forgives all it can. Throws nothing: a list that cannot be
    // indexed is searched line by line.
    void prepare();

private:
    bool answers(std::size_t list) const { return !only_ || *only_ == list; }
    void make(std::size_t source);

    std::vector<QuickSource> sources_;
    std::vector<ListNotes> notes_;  // the side file of each list's notes
    std::optional<std::size_t> only_;
    QString problem_;
};

}  // namespace wb
