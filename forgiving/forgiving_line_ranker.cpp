#include "forgiving_line_ranker.h"

#include <algorithm>
#include <utility>

#include "forgiving_fold.h"
#include "search_types.h"
#include "word_bytes.h"

namespace wb {

namespace {

// So many texts are searched for in the list at most for one spelling: each is one more pass
// over every block read.
constexpr std::size_t kMostNeedles = 16;
constexpr char kSharpS[] = "\xDF";
// A text of this many bytes stands in few lines of a word list.
constexpr std::size_t kFewLinesBytes = 4;

// The ways a run of `count` "s" of a ForgivingFold'ed text may stand in the list: each "s"
// itself, each pair also as ß. Nothing when there are more than kMostNeedles.
std::vector<Text> RunSpellings(std::size_t count) {
    // ways[n]: the spellings of a run of n.
    std::vector<std::vector<Text>> ways{{Text()}};
    for (std::size_t n = 1; n <= count; ++n) {
        std::vector<Text> these;
        for (const Text& shorter : ways[n - 1]) these.push_back(shorter + 's');
        if (n >= 2)
            for (const Text& shorter : ways[n - 2]) these.push_back(shorter + kSharpS);
        if (these.size() > kMostNeedles) return {};
        ways.push_back(std::move(these));
    }
    return ways[count];
}

// The longest stretch without an "s": every byte of it stands in the list as one byte.
Text LongestWithoutS(std::string_view folded) {
    std::string_view longest;
    for (std::size_t at = 0; at < folded.size();) {
        const std::size_t end = std::min(folded.find('s', at), folded.size());
        if (end - at > longest.size()) longest = folded.substr(at, end - at);
        at = end + 1;
    }
    return Text(longest);
}

bool EndsAWord(std::string_view field, std::size_t end) {
    return end == field.size() || !IsWordByte(static_cast<unsigned char>(field[end]));
}

// The best tier `text` holds in `field`, both ForgivingFold'ed, other than EqualField; an
// occurrence at the start of a word and ending one is EqualWord only with `equalWords`.
std::optional<ForgivingTier> TierOfOccurrences(std::string_view field, std::string_view text,
                                               bool equalWords) {
    std::optional<ForgivingTier> best;
    for (std::size_t at = field.find(text); at != std::string_view::npos;
         at = field.find(text, at + 1)) {
        const bool startsAWord =
            at == 0 || (IsWordByte(static_cast<unsigned char>(field[at])) &&
                        !IsWordByte(static_cast<unsigned char>(field[at - 1])));
        if (equalWords && startsAWord && EndsAWord(field, at + text.size()))
            return ForgivingTier::EqualWord;
        const ForgivingTier tier = at == 0       ? ForgivingTier::FieldStart
                                   : startsAWord ? ForgivingTier::WordStart
                                                 : ForgivingTier::Anywhere;
        if (!best || tier < *best) best = tier;
    }
    return best;
}

}  // namespace

std::vector<Text> NeedlesFor(std::string_view folded) {
    if (folded.empty()) return {};
    if (folded.find_first_not_of('s') == std::string_view::npos) return {Text(folded), kSharpS};
    // A run of "s" at an end is left out where what remains still finds few lines: one text
    // fewer to search for is worth more than the few lines more it finds.
    const std::size_t leading = folded.find_first_not_of('s');
    if (folded.size() - leading >= kFewLinesBytes) folded.remove_prefix(leading);
    const std::size_t trailing = folded.size() - 1 - folded.find_last_not_of('s');
    if (folded.size() - trailing >= kFewLinesBytes) folded.remove_suffix(trailing);
    std::vector<Text> needles{Text()};
    for (std::size_t at = 0; at < folded.size();) {
        if (folded[at] != 's') {
            const std::size_t end = std::min(folded.find('s', at), folded.size());
            for (Text& needle : needles) needle.append(folded, at, end - at);
            at = end;
            continue;
        }
        const std::size_t end = std::min(folded.find_first_not_of('s', at), folded.size());
        const std::size_t count = end - at;
        std::vector<Text> ways = RunSpellings(count);
        // At an end, the run may begin or end inside a ß ("sen" in Straßen): it holds one "s"
        // fewer then. Not both ends: `folded` is not all "s".
        if (!ways.empty() && (at == 0 || end == folded.size())) {
            // Fewer ways than the whole run has.
            for (const Text& way : RunSpellings(count - 1))
                ways.push_back(at == 0 ? kSharpS + way : way + kSharpS);
        }
        if (ways.empty() || needles.size() * ways.size() > kMostNeedles)
            return {LongestWithoutS(folded)};
        std::vector<Text> longer;
        for (const Text& needle : needles)
            for (const Text& way : ways) longer.push_back(needle + way);
        needles = std::move(longer);
        at = end;
    }
    return needles;
}

ForgivingLineRanker::ForgivingLineRanker(std::vector<Text> spellings, std::vector<Text> bases)
    : spellings_(std::move(spellings)), bases_(std::move(bases)) {
    struct Needed {
        Text needle;
        bool forASpelling;
    };
    std::vector<Needed> all;
    for (const std::vector<Text>* texts : {&spellings_, &bases_})
        for (const Text& text : *texts)
            for (Text& needle : NeedlesFor(text))
                all.push_back({std::move(needle), texts == &spellings_});
    // A line that holds a text holds every text it is part of: only the shortest are needed,
    // each for all it is part of.
    std::stable_sort(all.begin(), all.end(), [](const Needed& a, const Needed& b) {
        return a.needle.size() < b.needle.size();
    });
    for (Needed& needed : all) {
        bool covered = false;
        for (std::size_t i = 0; i < needles_.size(); ++i) {
            if (needed.needle.find(needles_[i]) == Text::npos) continue;
            covered = true;
            if (needed.forASpelling) forASpelling_[i] = true;
        }
        if (covered) continue;
        needles_.push_back(std::move(needed.needle));
        forASpelling_.push_back(needed.forASpelling);
    }
}

bool ForgivingLineRanker::mayStillFind(std::size_t needle,
                                       const std::function<bool(ForgivingTier)>& open) const {
    return forASpelling_[needle] || open(ForgivingTier::EqualBaseForm) ||
           open(ForgivingTier::EqualWord);
}

const ByteMap& ForgivingLineRanker::needleFold() const { return ForgivingByteFold(); }

std::optional<ForgivingTier> ForgivingLineRanker::rankField(std::string_view field,
                                                            bool equalWords) const {
    std::optional<ForgivingTier> best;
    const auto take = [&best](std::optional<ForgivingTier> tier) {
        if (tier && (!best || *tier < *best)) best = tier;
    };
    for (const Text& spelling : spellings_) {
        if (field == spelling) return ForgivingTier::EqualField;
        take(TierOfOccurrences(field, spelling, equalWords));
    }
    for (const Text& base : bases_) {
        if (field == base) take(ForgivingTier::EqualBaseForm);
        else if (equalWords && TierOfOccurrences(field, base, true) == ForgivingTier::EqualWord)
            take(ForgivingTier::EqualWord);
    }
    return best;
}

std::optional<LineRank> ForgivingLineRanker::rank(std::string_view line, bool equalWords) {
    // The fold keeps every "|" and makes none, so the fold of the line parts as the line does.
    // Most lines hold no ß: those are folded a byte for a byte.
    if (line.find(kSharpS[0]) == std::string_view::npos) {
        foldedLine_.resize(line.size());
        ForgivingByteFold().apply(line.data(), line.size(), foldedLine_.data());
    } else {
        foldedLine_.clear();
        AppendForgivingFold(foldedLine_, line);
    }
    const DictionaryEntry entry = splitEntry(foldedLine_);
    const std::optional<ForgivingTier> left = rankField(entry.LeftPart, equalWords);
    const std::optional<ForgivingTier> right = rankField(entry.RightPart, equalWords);
    if (left && (!right || *left <= *right)) return LineRank{*left, Side::Right};
    if (right) return LineRank{*right, Side::Left};
    return std::nullopt;
}

}  // namespace wb
