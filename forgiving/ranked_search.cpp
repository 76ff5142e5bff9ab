#include "ranked_search.h"

#include <algorithm>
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

// Accents and case ignored, one text: the query folded by RankingFold.
class AccentsAndCaseRanker : public LineRanker {
public:
    explicit AccentsAndCaseRanker(Text foldedQuery) : needles_{std::move(foldedQuery)} {}

    const std::vector<Text>& needles() const override { return needles_; }
    const ByteMap& needleFold() const override { return RankingFold(); }
    std::optional<LineRank> rank(std::string_view line, bool equalWords) override {
        foldedLine_.resize(line.size());
        RankingFold().apply(line.data(), line.size(), foldedLine_.data());
        return RankLine(foldedLine_, needles_.front(), equalWords);
    }

private:
    std::vector<Text> needles_;
    Text foldedLine_;
};

// Hands every line of a run of whole lines that holds a hit of one of `finders` to `onLine`,
// in order and each line once.
template <class OnLine>
void ForEachLineWithAHit(std::string_view lines, const std::vector<SubstringFinder>& finders,
                         std::vector<std::string_view>& scratch, OnLine&& onLine) {
    if (finders.size() == 1) {
        ForEachLineWithHit(lines, finders.front(), onLine);
        return;
    }
    scratch.clear();
    for (const SubstringFinder& finder : finders)
        ForEachLineWithHit(lines, finder, [&](std::string_view line) { scratch.push_back(line); });
    std::sort(scratch.begin(), scratch.end(),
              [](std::string_view a, std::string_view b) { return a.data() < b.data(); });
    const char* last = nullptr;
    for (const std::string_view line : scratch) {
        if (line.data() == last) continue;
        last = line.data();
        onLine(line);
    }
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
    AccentsAndCaseRanker ranker(FoldForRanking(query));
    return search(ranker);
}

const RankedMatches& RankedSearch::search(LineRanker& ranker) {
    keptLines_.clear();
    matches_.clear();
    ranked_.clear();
    // No line holds a CR (line_ends.h): a query holding one matches nothing. A lone LF is a
    // byte of its line like any other.
    const std::vector<Text>& needles = ranker.needles();
    if (needles.empty() || std::any_of(needles.begin(), needles.end(), [](const Text& needle) {
            return needle.empty() || needle.find(kCarriageReturn) != Text::npos;
        }))
        return ranked_;
    readMatches(ranker);
    rankMatches();
    return ranked_;
}

void RankedSearch::rankMatches() {
    // One pass per rank keeps file order within each, without sorting.
    ranked_.reserve(matches_.size());
    for (const ForgivingTier rank :
         {ForgivingTier::EqualField, ForgivingTier::EqualBaseForm, ForgivingTier::EqualWord,
          ForgivingTier::FieldStart, ForgivingTier::WordStart, ForgivingTier::NearWord,
          ForgivingTier::Anywhere}) {
        for (const RankedMatch& match : matches_)
            if (match.rank.rank == rank) ranked_.push_back(&match);
    }
}

void RankedSearch::readMatches(LineRanker& ranker) {
    std::vector<SubstringFinder> finders;
    std::vector<std::size_t> needleOf;  // of each finder
    for (const Text& needle : ranker.needles()) {
        needleOf.push_back(finders.size());
        finders.emplace_back(needle, ranker.needleFold());
    }
    std::vector<std::string_view> linesWithAHit;
    DictionaryFile file(files_);
    // The size of each kept line: views into keptLines_ are taken at the end, as it may move
    // while it grows.
    std::vector<std::size_t> lineSizes;
    std::size_t keptOfRank[static_cast<int>(ForgivingTier::Anywhere) + 1] = {};
    // With a bound, a line listed twice would take two of its places: it is kept once.
    std::unordered_set<std::string> keptOnce;
    std::size_t equalWordsLeft = mostEqualWords_;
    // With a bound, a tier that holds as many lines as it keeps takes no more.
    const auto open = [&](ForgivingTier tier) {
        return keepPerRank_ == 0 || (keptOfRank[static_cast<int>(tier)] < keepPerRank_ &&
                                     (tier != ForgivingTier::EqualWord || equalWordsLeft > 0));
    };
    file.open(path_.c_str());
    while (!file.atEnd() && !(stopAsked_ && stopAsked_())) {
        for (std::size_t i = finders.size(); i-- > 0;) {
            if (finders.size() > 1 && !ranker.mayStillFind(needleOf[i], open)) {
                finders.erase(finders.begin() + static_cast<std::ptrdiff_t>(i));
                needleOf.erase(needleOf.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        ForEachLineWithAHit(file.readLines(), finders, linesWithAHit, [&](std::string_view line) {
            const std::optional<LineRank> rank = ranker.rank(line, equalWordsLeft > 0);
            if (!rank) return;
            if (rank->rank == ForgivingTier::EqualWord) --equalWordsLeft;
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
