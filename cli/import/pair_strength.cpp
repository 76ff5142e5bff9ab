/*
 * Counts in how many sub-entries two words stand opposite each other, and in how many each stands
 * on its own side at all. Words are known by their hash: idOf() numbers them through an
 * open-addressing table, and a sub-entry is stored as a run of these numbers. For each sub-entry,
 * addSubEntry() or addHashedSubEntry() comes first, then pairOf() for the field pairs of interest,
 * since it sees the latest sub-entry alone. counts() then goes over all stored sub-entries and
 * answers by pair number.
 */
#include "pair_strength.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "parts_in_parallel.h"

namespace wb {

namespace {
// Must be a power of two, which doubling preserves: only then does `hash & (size - 1)` reach every
// slot.
constexpr std::size_t kFirstSlots = 1 << 16;
constexpr std::string_view kInfinitiveMarker = "to ";
// 64-bit FNV-1a.
constexpr std::uint64_t kFnvOffset64 = 14695981039346656037u;
constexpr std::uint64_t kFnvPrime64 = 1099511628211u;

// The bytes between words, by value.
constexpr auto kSeparators = [] {
    std::array<bool, 256> separators{};
    for (const unsigned char c : std::string_view(" \t.,;:!?/\"()[]{}<>")) separators[c] = true;
    return separators;
}();

// Calls `take` with the 64-bit FNV-1a hash of each word of `field`, in one pass over its bytes.
template <typename Take>
void ForEachWordHash(std::string_view field, Take take) {
    std::uint64_t hash = kFnvOffset64;
    bool inWord = false;
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (kSeparators[byte]) {
            if (inWord) take(hash);
            hash = kFnvOffset64;
            inWord = false;
        } else {
            hash = (hash ^ byte) * kFnvPrime64;
            inWord = true;
        }
    }
    if (inWord) take(hash);
}
}  // namespace

// Word numbers stay the same; only their slots move. Each word is placed anew by its stored hash,
// stepping past taken slots and round the end of the table.
void PairStrength::growSlots() {
    std::vector<Slot> slots(slots_.empty() ? kFirstSlots : slots_.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& word : slots_) {
        if (word.word == kNoWord) continue;
        std::size_t slot = word.hash & mask;
        while (slots[slot].word != kNoWord) slot = (slot + 1) & mask;
        slots[slot] = word;
    }
    slots_ = std::move(slots);
}

void PairStrength::reserve(std::size_t words, std::size_t pairs) {
    subEntryWords_.reserve(words);
    pairs_.reserve(pairs);
}

std::uint32_t PairStrength::idOf(std::uint64_t hash) {
    // Keeps the table at most half full, so the search below always meets a free slot and ends.
    // 65536 slots double once 32768 words are held.
    if (words_ * 2 >= slots_.size()) growSlots();
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; slots_[slot].word != kNoWord; slot = (slot + 1) & mask)
        if (slots_[slot].hash == hash) return slots_[slot].word;
    // A word number must never equal kSideEnd, which marks the end of a side in the same array.
    if (words_ >= kSideEnd) throw std::length_error("too many words for one word list");
    const auto id = static_cast<std::uint32_t>(words_++);
    slots_[slot] = Slot{hash, id};
    return id;
}

// Appends one entry per field to `singles`: the position, counted from `first`, of its only word,
// or kNoSingle. "to go" gives two hashes; without the marker one word is left, and the last hash,
// that of "go", is the one noted. "house " is no single because of its blank.
void PairStrength::HashWords(const std::vector<std::string>& fields, std::size_t first,
                             std::vector<std::uint64_t>& hashes,
                             std::vector<std::uint32_t>& singles) {
    for (std::string_view field : fields) {
        const std::size_t start = hashes.size();
        ForEachWordHash(field, [&hashes](std::uint64_t hash) { hashes.push_back(hash); });
        std::size_t words = hashes.size() - start;
        if (field.size() > kInfinitiveMarker.size() && field[0] == 't' &&
            field.starts_with(kInfinitiveMarker)) {
            field.remove_prefix(kInfinitiveMarker.size());
            --words;
        }
        const bool single = words == 1 && field.find_first_of(" \t") == std::string_view::npos;
        singles.push_back(single ? static_cast<std::uint32_t>(hashes.size() - 1 - first)
                                 : kNoSingle);
    }
}

void PairStrength::addSubEntry(const std::vector<std::string>& left,
                               const std::vector<std::string>& right) {
    hashes_.clear();
    singles_.clear();
    HashWords(left, 0, hashes_, singles_);
    const std::size_t leftWords = hashes_.size();
    // With `first` 0 again, the right side's positions count on from the left's: {"Haus"} and
    // {"house"} give 0 and 1.
    HashWords(right, 0, hashes_, singles_);
    addHashedSubEntry(hashes_, leftWords, singles_, left.size());
}

void PairStrength::addHashedSubEntry(std::span<const std::uint64_t> hashes, std::size_t leftWords,
                                     std::span<const std::uint32_t> singles,
                                     std::size_t leftFields) {
    // The slots of a sub-entry's words are far apart in a table of megabytes: asked for all
    // at once, the memory fetches them side by side rather than one after another.
    if ((words_ + hashes.size()) * 2 >= slots_.size()) growSlots();
    for (const std::uint64_t hash : hashes) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    // The layout is left numbers, kSideEnd, right numbers, kSideEnd. With two left words and one
    // right word, the right one is at position 2 among the hashes but at `first` + 3 here, which
    // numberOf() allows for.
    const std::size_t first = subEntryWords_.size();
    subEntryStarts_.push_back(static_cast<std::uint32_t>(first));
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (i == leftWords) subEntryWords_.push_back(kSideEnd);
        subEntryWords_.push_back(idOf(hashes[i]));
    }
    // Without right words the loop never reaches `leftWords`, so the left side is closed here.
    if (leftWords == hashes.size()) subEntryWords_.push_back(kSideEnd);
    subEntryWords_.push_back(kSideEnd);
    // From positions among the hashes to word numbers.
    const auto numberOf = [&](std::uint32_t at) {
        return at == kNoSingle ? kNoWord : subEntryWords_[first + at + (at >= leftWords ? 1 : 0)];
    };
    leftSingles_.clear();
    rightSingles_.clear();
    for (std::size_t field = 0; field < singles.size(); ++field)
        (field < leftFields ? leftSingles_ : rightSingles_).push_back(numberOf(singles[field]));
}

// Pairs are numbered in the order of the calls, and the same two words get a new number each time.
// A field that is not a single word gives kNoPair; a field number out of range makes at() throw.
std::uint32_t PairStrength::pairOf(std::size_t leftField, std::size_t rightField) {
    const std::uint32_t left = leftSingles_.at(leftField);
    const std::uint32_t right = rightSingles_.at(rightField);
    if (left == kNoWord || right == kNoWord || pairs_.size() >= kNoPair) return kNoPair;
    pairs_.push_back(Pair{left, right});
    return static_cast<std::uint32_t>(pairs_.size() - 1);
}

std::vector<PairStrength::Counts> PairStrength::counts(std::size_t threads) const {
    // The pairs grouped by their left word, so that a sub-entry visits only those of its words.
    std::vector<std::uint32_t> firstOfWord(words_ + 1, 0);
    // A counting sort: left words 2, 0, 2 among three words give 0 1 0 2, summed up 0 1 1 3, so
    // word 2 owns places 1 and 2 of `byLeftWord`, which becomes 1 0 2.
    for (const Pair& pair : pairs_) ++firstOfWord[pair.left + 1];
    for (std::size_t word = 1; word < firstOfWord.size(); ++word)
        firstOfWord[word] += firstOfWord[word - 1];
    std::vector<std::uint32_t> byLeftWord(pairs_.size());
    {
        std::vector<std::uint32_t> next(firstOfWord.begin(), firstOfWord.end() - 1);
        for (std::uint32_t number = 0; number < pairs_.size(); ++number)
            byLeftWord[next[pairs_[number].left]++] = number;
    }

    std::vector<Counts> counts(pairs_.size());
    std::vector<std::uint32_t> leftWordSubEntries(words_, 0);
    std::vector<std::uint32_t> rightWordSubEntries(words_, 0);
    // Counted by several threads at once: the sums are the same in any order.
    const auto count = [](std::uint32_t& counter) {
        std::atomic_ref<std::uint32_t>(counter).fetch_add(1, std::memory_order_relaxed);
    };
    const std::size_t subEntries = subEntryStarts_.size();
    // A share worth a thread: its marks take two numbers per word.
    constexpr std::size_t kSubEntriesWorthAThread = 50'000;
    // 120,000 sub-entries make two parts if two threads are allowed. The inner maximum keeps the
    // upper bound at 1 or more when `threads` is 0, as std::clamp requires.
    const std::size_t parts = std::clamp<std::size_t>(subEntries / kSubEntriesWorthAThread, 1,
                                                      std::max<std::size_t>(threads, 1));
    RunSideBySide(parts, [&](std::size_t part) {
        // Marks by word number: the sub-entry that last held the word on its right side, and
        // the one whose left side last counted it, so that a word said twice counts once.
        std::vector<std::uint32_t> onTheRight(words_, 0);
        std::vector<std::uint32_t> leftCounted(words_, 0);
        std::uint32_t mark = 0;
        const std::size_t last = subEntries * (part + 1) / parts;
        for (std::size_t subEntry = subEntries * part / parts; subEntry < last; ++subEntry) {
            // The first mark is 1, so the zeros of the fresh arrays mean "not seen", and raising
            // it outdates all marks without clearing the arrays.
            ++mark;
            std::size_t at = subEntryStarts_[subEntry];
            const std::size_t leftStart = at;
            while (subEntryWords_[at] != kSideEnd) ++at;
            const std::size_t leftEnd = at++;
            for (; subEntryWords_[at] != kSideEnd; ++at) {
                const std::uint32_t word = subEntryWords_[at];
                if (onTheRight[word] != mark) count(rightWordSubEntries[word]);
                onTheRight[word] = mark;
            }
            // The whole right side is marked by now, which the test for `together` relies on.
            for (std::size_t i = leftStart; i < leftEnd; ++i) {
                const std::uint32_t word = subEntryWords_[i];
                if (leftCounted[word] == mark) continue;
                leftCounted[word] = mark;
                count(leftWordSubEntries[word]);
                for (std::uint32_t k = firstOfWord[word]; k < firstOfWord[word + 1]; ++k) {
                    const std::uint32_t number = byLeftWord[k];
                    if (onTheRight[pairs_[number].right] == mark) count(counts[number].together);
                }
            }
        }
    });
    for (std::size_t number = 0; number < pairs_.size(); ++number) {
        counts[number].leftWord = leftWordSubEntries[pairs_[number].left];
        counts[number].rightWord = rightWordSubEntries[pairs_[number].right];
    }
    return counts;
}

}  // namespace wb
