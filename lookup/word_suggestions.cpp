#include "word_suggestions.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "edit_distance.h"
#include "folding.h"
#include "forgiving_fold.h"
#include "word_bytes.h"

namespace wb {

namespace {

constexpr unsigned char kSharpS = 0xDF;
// What WordSuggestions knows of a byte of the list, in bits.
constexpr unsigned char kWordByte = 1;
constexpr unsigned char kForeign = 2;     // a letter or digit no spelling of the query holds
constexpr unsigned char kFoldsToTwo = 4;  // ß, folded to ss

}  // namespace

WordSuggestions::WordSuggestions(std::string_view query, std::size_t wanted, SearchOptions options)
    : query_(query),
      foldedQuery_(ForgivingFold(query)),
      options_(options),
      limit_(IsOneWord(foldedQuery_) ? AllowedEdits(foldedQuery_.size()) : 0),
      wanted_(wanted) {
    if (wanted == 0 || !IsOneWord(query) || foldedQuery_.size() > kMaxEditLetters) return;
    spellings_ = SpellingVariants(query);
    std::array<bool, 256> inQuery{};
    std::size_t shortest = foldedQuery_.size(), longest = 0;
    for (const Text& spelling : spellings_) {
        shortest = std::min(shortest, spelling.size());
        longest = std::max(longest, spelling.size());
        for (const char c : spelling) inQuery[static_cast<unsigned char>(c)] = true;
    }
    const auto limit = static_cast<std::size_t>(limit_);
    shortestFolded_ = shortest > limit ? shortest - limit : 1;
    longestFolded_ = longest + limit;
    // Each edit brings in at most one letter the query lacks.
    foreignAllowed_ = limit;
    for (const char c : foldedQuery_) ++queryLetters_[static_cast<unsigned char>(c)];
    std::array<unsigned char, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        if (!IsWordByte(b)) continue;
        const unsigned char letter = b == kSharpS ? 's' : RankingFold()(b);
        classes[b] = static_cast<unsigned char>(kWordByte | (inQuery[letter] ? 0 : kForeign) |
                                                (b == kSharpS ? kFoldsToTwo : 0));
    }
    classMasks_ = ByteClassMasks(classes);
}

[[gnu::always_inline]] inline void WordSuggestions::scanLine(std::string_view text) {
    // Every byte of the list passes here: the classes of 64 bytes at a time become three bit
    // masks, the words are found from the edges of the mask of word bytes, and the letters of
    // a word that the query lacks, and its ß, are counted from the other two by the bits
    // before its start and before its end. Only a word whose folded length and letters allow
    // it to be near is compared.
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = begin + text.size();
    const unsigned char* wordStart = begin;
    // Foreign letters and ß in the text before the chunk, and before the word's start.
    std::size_t foreignBefore = 0, sharpSBefore = 0, foreignAtStart = 0, sharpSAtStart = 0;
    const auto judge = [&](const unsigned char* wordEnd, std::size_t foreignAtEnd,
                           std::size_t sharpSAtEnd) {
        const auto size = static_cast<std::size_t>(wordEnd - wordStart);
        const std::size_t folded = size + (sharpSAtEnd - sharpSAtStart);
        if (folded < shortestFolded_ || folded > longestFolded_ ||
            foreignAtEnd - foreignAtStart > foreignAllowed_)
            return;
        addWord({reinterpret_cast<const char*>(wordStart), size});
    };
    std::uint64_t before = 0;  // whether the byte before the chunk is a letter or digit
    // The masks of a stretch of chunks are made together, and taken one chunk at a time.
    constexpr std::size_t kStretch = 64;
    std::array<ByteClassMasks::Masks, kStretch> stretch;
    std::size_t taken = kStretch;
    for (const unsigned char* chunk = begin; chunk < end; chunk += 64) {
        const auto count = static_cast<std::size_t>(std::min<std::ptrdiff_t>(end - chunk, 64));
        if (taken == kStretch) {
            const std::size_t whole =
                std::min(kStretch, static_cast<std::size_t>(end - chunk) / 64);
            classMasks_.ofChunks(chunk, whole, stretch.data());
            taken = 0;
        }
        const auto [word, foreign, sharpS] =
            count == 64 ? stretch[taken++] : classMasks_.of(chunk, count);
        const std::uint64_t shifted = word << 1 | before;
        std::uint64_t edges = (word & ~shifted) | (~word & shifted);
        if (count < 64) edges &= (std::uint64_t{1} << count) - 1;
        for (; edges != 0; edges &= edges - 1) {
            const auto at = static_cast<unsigned>(std::countr_zero(edges));
            const std::uint64_t earlier = (std::uint64_t{1} << at) - 1;
            const std::size_t foreignHere =
                foreignBefore + static_cast<std::size_t>(std::popcount(foreign & earlier));
            const std::size_t sharpSHere =
                sharpSBefore + static_cast<std::size_t>(std::popcount(sharpS & earlier));
            if (word >> at & 1) {
                wordStart = chunk + at;
                foreignAtStart = foreignHere;
                sharpSAtStart = sharpSHere;
            } else {
                judge(chunk + at, foreignHere, sharpSHere);
            }
        }
        foreignBefore += static_cast<std::size_t>(std::popcount(foreign));
        sharpSBefore += static_cast<std::size_t>(std::popcount(sharpS));
        before = word >> (count - 1) & 1;
    }
    if (before != 0) judge(end, foreignBefore, sharpSBefore);
}

int WordSuggestions::lettersApart(std::string_view folded) const {
    std::array<signed char, 256> left = queryLetters_;
    int extra = 0;
    for (const char c : folded) extra += --left[static_cast<unsigned char>(c)] < 0 ? 1 : 0;
    const int shared = static_cast<int>(folded.size()) - extra;
    return std::max(extra, static_cast<int>(foldedQuery_.size()) - shared);
}

void WordSuggestions::addLine(std::string_view text) {
    if (spellings_.empty()) return;
#if defined(__x86_64__)
    // The bits are counted at every edge of a word: with the processor's own instruction where
    // it has one, which x86-64's baseline lacks.
    static const bool hasPopcnt = __builtin_cpu_supports("popcnt");
    if (hasPopcnt) {
        addLineCountingBits(text);
        return;
    }
#endif
    scanLine(text);
}

#if defined(__x86_64__)
__attribute__((target("popcnt"))) void WordSuggestions::addLineCountingBits(std::string_view text) {
    scanLine(text);
}
#endif

bool WordSuggestions::equalUnder(std::string_view word, SearchOptions options) const {
    // In the lookup's order of folding (folding.h): the query folded first and lowered second,
    // the list's side lowered first and folded second.
    const ByteMap accents = options.RespectAccents ? ByteMap::Identity() : ByteMap::Accents();
    const ByteMap lower = options.RespectCase ? ByteMap::Identity() : ByteMap::LowerCase();
    const ByteMap querySide = ByteMap::Compose(accents, lower);
    const ByteMap listSide = ByteMap::Compose(lower, accents);
    if (word.size() != query_.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (listSide(static_cast<unsigned char>(word[i])) !=
            querySide(static_cast<unsigned char>(query_[i])))
            return false;
    return true;
}

void WordSuggestions::addWord(std::string_view word) {
    if (spellings_.empty()) return;
    folded_.clear();
    AppendForgivingFold(folded_, word);
    // Most words differ too much in length to be near; they cost nothing more.
    if (folded_.size() < shortestFolded_ || folded_.size() > longestFolded_) return;
    const bool full = best_.size() >= wanted_;
    Candidate candidate;
    if (std::find(spellings_.begin(), spellings_.end(), folded_) != spellings_.end()) {
        // What the search already compares equal is the query itself, found elsewhere than
        // the search looked (a word of a longer entry under -w).
        if (equalUnder(word, options_)) return;
        if (full && best_.back().rank == 0) return;
        candidate.suggestion.meant = true;
        candidate.rank = 0;
        SearchOptions wider = options_;
        const std::array<std::pair<bool, bool>, 3> ignored{
            {{false, true}, {true, false}, {true, true}}};
        for (const auto& [accents, letterCase] : ignored) {
            if ((accents && !options_.RespectAccents) || (letterCase && !options_.RespectCase))
                continue;
            wider.RespectAccents = options_.RespectAccents && !accents;
            wider.RespectCase = options_.RespectCase && !letterCase;
            if (equalUnder(word, wider)) {
                candidate.suggestion.options =
                    std::string("-") + (accents ? "a" : "") + (letterCase ? "i" : "");
                break;
            }
        }
    } else {
        if (limit_ == 0) return;
        const int worst = full ? best_.back().rank - 2 : limit_;
        if (worst < 1) return;
        if (lettersApart(folded_) > worst) return;
        const int edits = EditDistance(folded_, foldedQuery_, worst);
        if (edits > worst) return;
        candidate.rank = edits + 1;
    }
    // A word meant is named in each of its spellings (Bar and Bär for bar), a word within the
    // typing errors in its first.
    candidate.key = candidate.suggestion.meant ? Text(word) : folded_;
    for (const Candidate& other : best_)
        if (other.key == candidate.key) return;
    candidate.suggestion.word = Text(word);
    insert(std::move(candidate));
}

void WordSuggestions::insert(Candidate candidate) {
    const auto place =
        std::upper_bound(best_.begin(), best_.end(), candidate.rank,
                         [](int rank, const Candidate& other) { return rank < other.rank; });
    best_.insert(place, std::move(candidate));
    if (best_.size() > wanted_) best_.pop_back();
}

void WordSuggestions::append(const WordSuggestions& later) {
    // Each collector kept, for its own text, every word that can still be among the best: a
    // word it dropped had as many better or earlier ones there, which stand here too.
    for (const Candidate& candidate : later.best_) {
        if (best_.size() >= wanted_ && candidate.rank >= best_.back().rank) continue;
        const bool known = std::any_of(best_.begin(), best_.end(), [&](const Candidate& other) {
            return other.key == candidate.key;
        });
        if (!known) insert(candidate);
    }
}

std::vector<Suggestion> WordSuggestions::suggestions() const {
    std::vector<Suggestion> named;
    for (const Candidate& candidate : best_) named.push_back(candidate.suggestion);
    return named;
}

std::vector<Text> WordSuggestions::words() const {
    std::vector<Text> words;
    for (const Candidate& candidate : best_) words.push_back(candidate.suggestion.word);
    return words;
}

}  // namespace wb
