#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// How RankedSearch finds and ranks the lines of one query.
class LineRanker {
public:
    virtual ~LineRanker() = default;
    // Texts, seen through needleFold(), of which every line that rank() ranks holds one at
    // least; only the lines that hold one are ranked. None hold a CR, none is empty.
    virtual const std::vector<Text>& needles() const = 0;
    virtual const ByteMap& needleFold() const = 0;
    // The rank of a line as it stands in the file, or nothing when it does not answer. Without
    // `equalWords` no line ranks EqualWord: it takes the rank it has without that tier.
    virtual std::optional<LineRank> rank(std::string_view line, bool equalWords) = 0;
    // Whether needles()[needle] may still find a line that no other needle finds and that
    // ranks in a tier for which `open` says true; when not, the search stops looking for it.
    virtual bool mayStillFind(std::size_t needle,
                              const std::function<bool(ForgivingTier)>& open) const {
        (void)needle;
        (void)open;
        return true;
    }
};

// Searches the word list at `path` for a query and ranks what it finds, best first and ties in
// file order: a query given as a text with accents and case ignored (RankLine), or as a
// LineRanker.
//
// With `keepPerRank` set, only the first that many matches of each rank are kept, a line
// listed twice once, so that the memory a query takes is bounded whatever the list's size.
class RankedSearch {
public:
    explicit RankedSearch(std::string path, FileSystem& files = HostFileSystem(),
                          std::size_t keepPerRank = 0);

    // Reads the list afresh. Throws DictionaryIoError.
    const RankedMatches& search(const Text& query);
    const RankedMatches& search(LineRanker& ranker);

    // Only the first `most` lines of a search rank EqualWord; those after it take the rank
    // they have without that tier, as a search from the index ranks the phrases that hold a
    // query of two letters as a word. Unbounded at first.
    void setMostEqualWords(std::size_t most) { mostEqualWords_ = most; }

    // Asked before each block of the list is read: once it says stop, the search reads no
    // more and answers from the lines read so far, as a program on its way out wants.
    void setStopAsked(std::function<bool()> stopAsked) { stopAsked_ = std::move(stopAsked); }

private:
    void readMatches(LineRanker& ranker);
    void rankMatches();

    std::string path_;
    FileSystem& files_;
    std::size_t keepPerRank_;
    std::size_t mostEqualWords_ = static_cast<std::size_t>(-1);
    std::function<bool()> stopAsked_;
    Text keptLines_;                    // the bytes of the matching lines, one after another
    std::vector<RankedMatch> matches_;  // in file order
    RankedMatches ranked_;
};

}  // namespace wb
