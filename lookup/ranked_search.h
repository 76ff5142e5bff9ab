#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "file_system.h"
#include "match_rank.h"
#include "text.h"

namespace wb {

// One line of the word list that answers a query, with its fields as they stand in the file.
struct RankedMatch {
    Text left;
    Text right;
    LineRank rank;
    std::size_t order;  // its place among the matches in file order

    const Text& translation() const {
        return rank.translation == TranslationField::Left ? left : right;
    }
};

// Searches the word list at `path` for a query, accents and case ignored, and ranks what it
// finds, best first and ties in file order. Keeps the whole set of matches of the last query,
// so that a query that extends it is answered by narrowing that set instead of reading the
// list again, as long as the list has not changed since.
class RankedSearch {
public:
    explicit RankedSearch(std::string path, FileSystem& files = HostFileSystem());

    // Reads the list afresh. Throws DictionaryIoError; nothing is kept after a failure.
    const std::vector<RankedMatch>& search(const Text& query);
    // The same answer as search(query), narrowed from the kept matches when the kept query
    // occurs in `query` and the list is the one they were read from.
    const std::vector<RankedMatch>& refine(const Text& query);

    // Whether the last answer came from the kept matches rather than the file.
    bool lastAnswerWasNarrowed() const { return narrowed_; }
    const std::string& path() const { return path_; }

private:
    struct FileIdentity {
        bool known = false;
        dev_t device{};
        ino_t inode{};
        off_t size{};
        timespec modified{};
        timespec changed{};
        bool operator==(const FileIdentity& other) const;
    };
    FileIdentity currentIdentity() const;
    void readMatches(const Text& foldedQuery);
    void sortMatches();

    std::string path_;
    FileSystem& files_;
    Text keptQuery_;  // folded; empty when nothing is kept
    FileIdentity keptIdentity_;
    std::vector<RankedMatch> matches_;
    bool narrowed_ = false;
};

}  // namespace wb
