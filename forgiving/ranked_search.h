#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "file_identity.h"
#include "file_system.h"
#include "match_rank.h"
#include "text.h"

namespace wb {

// One line of the word list that answers a query, with its fields as they stand in the file.
// The views point into the search that found it and stay valid until its next query.
struct RankedMatch {
    std::string_view line;
    std::string_view left;
    std::string_view right;
    LineRank rank;

    std::string_view translation() const { return rank.translation == Side::Left ? left : right; }
};

// Best first.
using RankedMatches = std::vector<const RankedMatch*>;

// Searches the word list at `path` for a query, accents and case ignored, and ranks what it
// finds, best first and ties in file order. Keeps the whole set of matches of the last query,
// so that a query that extends it is answered by narrowing that set instead of reading the
// list again, as long as the list has not changed since.
//
// With `keepPerRank` set, only the first that many matches of each rank are kept, a line
// listed twice once, so that the memory a query takes is bounded whatever the list's size;
// every query then reads the list.
class RankedSearch {
public:
    explicit RankedSearch(std::string path, FileSystem& files = HostFileSystem(),
                          std::size_t keepPerRank = 0);

    // Reads the list afresh. Throws DictionaryIoError; nothing is kept after a failure.
    const RankedMatches& search(const Text& query);
    // The same answer as search(query), narrowed from the kept matches when the kept query
    // occurs in `query` and the list is the one they were read from.
    const RankedMatches& refine(const Text& query);

    // Drops the kept matches and gives back the memory they took.
    void forget() { release(); }

    // Whether the last answer came from the kept matches rather than the file.
    bool lastAnswerWasNarrowed() const { return narrowed_; }
    const std::string& path() const { return path_; }
    // The memory the kept matches take, in bytes.
    std::size_t heldBytes() const;

private:
    void readMatches(const Text& foldedQuery);
    void rankKept();
    void rankMatches();
    void giveBackSlack();
    void clear();
    void release();

    std::string path_;
    FileSystem& files_;
    std::size_t keepPerRank_;
    Text keptQuery_;  // folded; empty when nothing is kept
    FileIdentity keptIdentity_;
    Text keptLines_;                    // the bytes of the matching lines, one after another
    std::vector<RankedMatch> matches_;  // in file order
    RankedMatches ranked_;
    bool narrowed_ = false;
};

}  // namespace wb
