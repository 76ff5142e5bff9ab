#include "ranked_search.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "dictionary_file.h"
#include "line_ends.h"
#include "search_types.h"
#include "substring_finder.h"

namespace wb {

namespace {

// No line holds a CR (line_ends.h): a query holding one matches nothing. A lone LF is a byte
// of its line like any other.
bool CanMatch(const Text& foldedQuery) {
    return !foldedQuery.empty() && foldedQuery.find(kCarriageReturn) == Text::npos;
}

// The rank of a line as it stands in the file; `foldedLine` is scratch for its fold. Once
// `equalWordsLeft` is 0 no line ranks EqualWord; each that does takes one.
std::optional<LineRank> RankAsInFile(std::string_view line, std::string_view foldedQuery,
                                     Text& foldedLine, std::size_t& equalWordsLeft) {
    foldedLine.resize(line.size());
    RankingFold().apply(line.data(), line.size(), foldedLine.data());
    std::optional<LineRank> rank = RankLine(foldedLine, foldedQuery, equalWordsLeft > 0);
    if (rank && rank->rank == ForgivingTier::EqualWord) --equalWordsLeft;
    return rank;
}

// Points every match at its line and fields in `lines`, where the lines of all matches lie one
// after another in their order, `sizes[i]` bytes for the i-th.
void PointAtLines(std::string_view lines, std::vector<RankedMatch>& matches,
                  const std::vector<std::size_t>& sizes) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        RankedMatch& match = matches[i];
        match.line = lines.substr(start, sizes[i]);
        const DictionaryEntry entry = splitEntry(match.line);
        match.left = entry.LeftPart;
        match.right = entry.RightPart;
        start += match.line.size();
    }
}

}  // namespace

RankedSearch::RankedSearch(std::string path, FileSystem& files, std::size_t keepPerRank)
    : path_(std::move(path)), files_(files), keepPerRank_(keepPerRank) {}

const RankedMatches& RankedSearch::search(const Text& query) {
    keptLines_.clear();
    matches_.clear();
    ranked_.clear();
    const Text folded = FoldForRanking(query);
    if (!CanMatch(folded)) return ranked_;
    readMatches(folded);
    rankMatches();
    return ranked_;
}

void RankedSearch::rankMatches() {
    // Five ranks: one pass per rank keeps file order within each, without sorting.
    ranked_.reserve(matches_.size());
    for (const ForgivingTier rank :
         {ForgivingTier::EqualField, ForgivingTier::EqualWord, ForgivingTier::FieldStart,
          ForgivingTier::WordStart, ForgivingTier::Anywhere}) {
        for (const RankedMatch& match : matches_)
            if (match.rank.rank == rank) ranked_.push_back(&match);
    }
}

void RankedSearch::readMatches(const Text& foldedQuery) {
    const SubstringFinder finder(foldedQuery, RankingFold());
    DictionaryFile file(files_);
    Text foldedLine;
    // The size of each kept line: views into keptLines_ are taken at the end, as it may move
    // while it grows.
    std::vector<std::size_t> lineSizes;
    std::size_t keptOfRank[static_cast<int>(ForgivingTier::Anywhere) + 1] = {};
    // With a bound, a line listed twice would take two of its places: it is kept once.
    std::unordered_set<std::string> keptOnce;
    std::size_t equalWordsLeft = mostEqualWords_;
    file.open(path_.c_str());
    while (!file.atEnd() && !(stopAsked_ && stopAsked_())) {
        ForEachLineWithHit(file.readLines(), finder, [&](std::string_view line) {
            const std::optional<LineRank> rank =
                RankAsInFile(line, foldedQuery, foldedLine, equalWordsLeft);
            if (!rank) return;
            std::size_t& kept = keptOfRank[static_cast<int>(rank->rank)];
            if (keepPerRank_ != 0 && (kept == keepPerRank_ || !keptOnce.emplace(line).second))
                return;
            ++kept;
            keptLines_.append(line);
            lineSizes.push_back(line.size());
            matches_.push_back(RankedMatch{{}, {}, {}, *rank});
        });
    }
    file.close();
    PointAtLines(keptLines_, matches_, lineSizes);
}

}  // namespace wb
