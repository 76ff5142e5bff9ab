#include "forgiving_line_ranker.h"

#include <algorithm>
#include <utility>

#include "forgiving_fold.h"
#include "search_types.h"
#include "word_bytes.h"

namespace wb {

namespace {

// So many texts are searched for in the list at most for one spelling or base form: each is
// one more pass over every block read.
constexpr std::size_t kMostNeedles = 16;
constexpr unsigned char kSharpS = 0xDF;
// A text of this many bytes stands in few lines of a word list.
constexpr std::size_t kFewLinesBytes = 4;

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

struct Needle {
    Text text;
    bool forASpelling;
};

// A line that holds a text holds every text it is part of: only the shortest are needed,
// each for all it is part of. Shortest first.
std::vector<Needle> Shortest(std::vector<Needle> needles) {
    std::stable_sort(needles.begin(), needles.end(), [](const Needle& a, const Needle& b) {
        return a.text.size() < b.text.size();
    });
    std::vector<Needle> kept;
    for (Needle& needle : needles) {
        bool covered = false;
        for (Needle& shorter : kept) {
            if (needle.text.find(shorter.text) == Text::npos) continue;
            covered = true;
            shorter.forASpelling = shorter.forASpelling || needle.forASpelling;
        }
        if (!covered) kept.push_back(std::move(needle));
    }
    return kept;
}

// The longest stretch that both hold, the earliest of `a` among those as long.
Text LongestSharedStretch(std::string_view a, std::string_view b) {
    // ending[j]: how many bytes before a[i] and b[j] are alike, for the row of i.
    std::vector<std::size_t> ending(b.size() + 1, 0);
    std::size_t longest = 0, end = 0;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = b.size(); j >= 1; --j) {
            ending[j] = a[i - 1] == b[j - 1] ? ending[j - 1] + 1 : 0;
            if (ending[j] > longest) {
                longest = ending[j];
                end = i;
            }
        }
    }
    return Text(a.substr(end - longest, longest));
}

}  // namespace

const ByteMap& NeedleFold() {
    static const ByteMap fold =
        ByteMap::Compose(ForgivingByteFold(), ByteMap::Replacing(kSharpS, 's'));
    return fold;
}

std::vector<Text> NeedlesFor(std::string_view folded) {
    std::vector<Text> needles{Text()};
    for (std::size_t at = 0; at < folded.size();) {
        if (folded[at] != 's') {
            const std::size_t end = std::min(folded.find('s', at), folded.size());
            for (Text& needle : needles) needle.append(folded, at, end - at);
            at = end;
            continue;
        }
        // A run of `count` "s" stands in the list as `fewest` to `count` bytes that the needle
        // fold makes "s": an s for one of the run, a ß for two. At an end of `folded` the
        // fewest are part of every longer one.
        const std::size_t end = std::min(folded.find_first_not_of('s', at), folded.size());
        const std::size_t count = end - at;
        const std::size_t fewest = (count + 1) / 2;
        const std::size_t most = at == 0 || end == folded.size() ? fewest : count;
        if (needles.size() * (most - fewest + 1) > kMostNeedles) return {LongestWithoutS(folded)};
        std::vector<Text> longer;
        for (const Text& needle : needles)
            for (std::size_t size = fewest; size <= most; ++size)
                longer.push_back(needle + Text(size, 's'));
        needles = std::move(longer);
        at = end;
    }
    if (needles.front().empty()) return {};
    return needles;
}

ForgivingLineRanker::ForgivingLineRanker(std::vector<Text> spellings, std::vector<Text> bases)
    : spellings_(std::move(spellings)), bases_(std::move(bases)) {
    std::vector<Needle> needles;
    for (const std::vector<Text>* texts : {&spellings_, &bases_})
        for (const Text& text : *texts)
            for (Text& needle : NeedlesFor(text))
                needles.push_back({std::move(needle), texts == &spellings_});
    needles = Shortest(std::move(needles));
    // Two texts that share a stretch of a few bytes are both found by it: one pass over the
    // list instead of two, for the few lines more it finds (Mädchen and Maedchen by "dchen").
    for (;;) {
        Text shared;
        bool forASpelling = false;
        for (std::size_t a = 0; a < needles.size(); ++a)
            for (std::size_t b = a + 1; b < needles.size(); ++b) {
                Text stretch = LongestSharedStretch(needles[a].text, needles[b].text);
                if (stretch.size() < kFewLinesBytes || stretch.size() <= shared.size()) continue;
                shared = std::move(stretch);
                forASpelling = needles[a].forASpelling || needles[b].forASpelling;
            }
        if (shared.empty()) break;
        needles.push_back({std::move(shared), forASpelling});
        needles = Shortest(std::move(needles));
    }
    for (Needle& needle : needles) {
        needles_.push_back(std::move(needle.text));
        forASpelling_.push_back(needle.forASpelling);
    }
}

bool ForgivingLineRanker::mayStillFind(std::size_t needle,
                                       const std::function<bool(ForgivingTier)>& open) const {
    return forASpelling_[needle] || open(ForgivingTier::EqualBaseForm) ||
           open(ForgivingTier::EqualWord);
}

const ByteMap& ForgivingLineRanker::needleFold() const { return NeedleFold(); }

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
    if (line.find(static_cast<char>(kSharpS)) == std::string_view::npos) {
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
