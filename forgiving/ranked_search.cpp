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

// The rank of a line as it stands in the file; `foldedLine` is scratch for its fold.
std::optional<LineRank> RankAsInFile(std::string_view line, std::string_view foldedQuery,
                                     Text& foldedLine) {
    foldedLine.resize(line.size());
    RankingFold().apply(line.data(), line.size(), foldedLine.data());
    return RankLine(foldedLine, foldedQuery);
}

// Points every match at its line and fields in `lines`, where the lines of all matches lie one
// after another in their order, `sizeOf(i)` bytes for the i-th.
template <class SizeOf>
void PointAtLines(std::string_view lines, std::vector<RankedMatch>& matches, SizeOf sizeOf) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        RankedMatch& match = matches[i];
        match.line = lines.substr(start, sizeOf(i));
        const DictionaryEntry entry = splitEntry(match.line);
        match.left = entry.LeftPart;
        match.right = entry.RightPart;
        start += match.line.size();
    }
}

}  // namespace

RankedSearch::RankedSearch(std::string path, FileSystem& files, std::size_t keepPerRank)
    : path_(std::move(path)), files_(files), keepPerRank_(keepPerRank) {}

void RankedSearch::clear() {
    keptQuery_.clear();
    // The memory stays for the next query, which often matches as many lines.
    keptLines_.clear();
    matches_.clear();
    ranked_.clear();
}

void RankedSearch::release() {
    keptQuery_.clear();
    Text().swap(keptLines_);
    std::vector<RankedMatch>().swap(matches_);
    RankedMatches().swap(ranked_);
}

std::size_t RankedSearch::heldBytes() const {
    return keptLines_.capacity() + matches_.capacity() * sizeof(RankedMatch) +
           ranked_.capacity() * sizeof(RankedMatches::value_type);
}

const RankedMatches& RankedSearch::search(const Text& query) {
    narrowed_ = false;
    clear();
    const Text folded = FoldForRanking(query);
    if (!CanMatch(folded)) {
        release();
        return ranked_;
    }
    // Taken before the list is read: should it be replaced meanwhile, the identity is the
    // older one, and the next query reads the list again instead of trusting what was kept.
    const FileIdentity identity = IdentityOf(path_.c_str(), files_);
    try {
        readMatches(folded);
    } catch (...) {
        release();
        throw;
    }
    rankKept();
    keptQuery_ = folded;
    keptIdentity_ = identity;
    return ranked_;
}

const RankedMatches& RankedSearch::refine(const Text& query) {
    const Text folded = FoldForRanking(query);
    // Every line that holds the new query holds the kept one too.
    // Only all matches of the kept query hold all of this one's.
    if (keepPerRank_ != 0 || keptQuery_.empty() || !CanMatch(folded) ||
        folded.find(keptQuery_) == Text::npos ||
        !SameKnownFile(IdentityOf(path_.c_str(), files_), keptIdentity_))
        return search(query);

    // Most kept lines lack the longer query. The finder runs over all kept lines at once, as
    // over a block of the file, and only lines it hits are folded and ranked. The kept lines
    // lie one after another in file order, without line ends, and with the bytes of lines
    // dropped before between them: a hit counts only where it lies wholly inside a line.
    const SubstringFinder finder(folded, RankingFold());
    const std::string_view lines(keptLines_);
    std::size_t hit = finder.find(lines, 0);
    Text foldedLine;
    std::size_t kept = 0;
    for (RankedMatch& match : matches_) {
        if (hit == std::string_view::npos) break;
        const auto start = static_cast<std::size_t>(match.line.data() - lines.data());
        const std::size_t end = start + match.line.size();
        if (hit < start) hit = finder.find(lines, start);
        // A hit reaching past the line's end leaves none inside it: any later one does too.
        if (hit == std::string_view::npos || hit + folded.size() > end) continue;
        const std::optional<LineRank> rank = RankAsInFile(match.line, folded, foldedLine);
        if (!rank) continue;
        match.rank = *rank;
        matches_[kept++] = match;
    }
    matches_.resize(kept);
    rankKept();
    keptQuery_ = folded;
    narrowed_ = true;
    return ranked_;
}

void RankedSearch::rankKept() {
    // Half-ranked matches are no answer to any query: on failure nothing is kept.
    try {
        giveBackSlack();
        rankMatches();
    } catch (...) {
        release();
        throw;
    }
}

void RankedSearch::giveBackSlack() {
    // After a query of one letter, which matches most of the list, a narrower one would
    // otherwise hold on to all of its memory. Copying only when three quarters are unused
    // keeps the copies' cost below that of the search.
    std::size_t used = 0;
    for (const RankedMatch& match : matches_) used += match.line.size();
    if (used < keptLines_.capacity() / 4) {
        Text lines;
        lines.reserve(used);
        for (const RankedMatch& match : matches_) lines.append(match.line);
        // Views are taken only once the lines are in place: a short string moves its bytes.
        keptLines_.swap(lines);
        PointAtLines(keptLines_, matches_,
                     [this](std::size_t i) { return matches_[i].line.size(); });
    }
    // Shrinking matches_ leaves ranked_ pointing nowhere; it is ranked anew after this.
    if (matches_.size() < matches_.capacity() / 4) matches_.shrink_to_fit();
    if (matches_.size() < ranked_.capacity() / 4) RankedMatches().swap(ranked_);
}

void RankedSearch::rankMatches() {
    // Four ranks: one pass per rank keeps file order within each, without sorting.
    ranked_.clear();
    ranked_.reserve(matches_.size());
    for (const MatchRank rank : {MatchRank::EqualField, MatchRank::FieldStart, MatchRank::WordStart,
                                 MatchRank::Anywhere}) {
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
    std::size_t keptOfRank[4] = {};
    // With a bound, a line listed twice would take two of its places: it is kept once.
    std::unordered_set<std::string> keptOnce;
    file.open(path_.c_str());
    while (!file.atEnd()) {
        ForEachLineWithHit(file.readLines(), finder, [&](std::string_view line) {
            const std::optional<LineRank> rank = RankAsInFile(line, foldedQuery, foldedLine);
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
    PointAtLines(keptLines_, matches_, [&](std::size_t i) { return lineSizes[i]; });
}

}  // namespace wb
