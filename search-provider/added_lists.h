#pragma once
// The desktop search of the dictionaries added beside the user's list
// (woerterbuch-import --add): one ForgivingSearch each, with its own index saved in its own
// place, and one set of base forms for all.
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "added_dictionaries.h"
#include "file_system.h"
#include "forgiving_search.h"

namespace wb {

class SearchProvider;

// `savedIndex` with its folder made, the user's alone, for the index to be saved in; empty
// stays empty.
std::string PreparedIndexPath(const std::string& savedIndex);

// Builds and saves the index of the list at `listPath` for the next start, and says on stderr
// why it could not; 0 when the index is there, 1 otherwise. The base forms are not needed for
// that.
int MakeIndexOf(const std::string& listPath, const std::string& savedIndex);

class AddedListSearches {
public:
    // The searches of the dictionaries added now; `loadForms` is shared by all of them.
    AddedListSearches(const ForgivingSearch::FormsLoader& loadForms, FileSystem& files);

    // Each is searched by `provider` beside its own list.
    void addTo(SearchProvider& provider);
    // As ForgivingSearch's, for each.
    void startIndexing();
    void releaseMappedPages() const;
    void setNotes(const ForgivingSearch::Notes& notes);
    void setStopAsked(const std::function<bool()>& stopAsked);
    void setWaitForFirstQuery(std::chrono::milliseconds wait);

    // MakeIndexOf each added dictionary; 0 when every index is there.
    static int MakeIndexes();

private:
    std::vector<std::pair<std::string, std::unique_ptr<ForgivingSearch>>> searches_;
};

}  // namespace wb
