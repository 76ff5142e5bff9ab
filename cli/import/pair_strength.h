#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// How strongly a dictionary pairs two words: in how many of its sub-entries a word of the left
// side stands together with a word of the right side. The main translation of a word comes
// back in the plural, in phrases and in examples ("Fenster" and "window" stand together in
// dozens of sub-entries, "Fenster" and "box" in one), a rare sense only where it is given.
//
// Words are the runs of bytes between blanks and the punctuation . , ; : ! ? / " and
// brackets, compared byte by byte. Only a line whose two fields are single words has a pair:
// a phrase against a phrase says little, and a long example that stands once would rank
// with a weak translation. An English infinitive "to go" counts as the word "go".
class PairStrength {
public:
    static constexpr std::uint32_t kNoPair = UINT32_MAX;
    static constexpr std::uint32_t kNoSingle = UINT32_MAX;

    // Makes room for about `words` words in all sub-entries and `pairs` pairs at once. Only a
    // guess: more grow as before.
    void reserve(std::size_t words, std::size_t pairs);

    // One sub-entry: the fields of its two sides, without their notes, as UTF-8.
    void addSubEntry(const std::vector<std::string>& left, const std::vector<std::string>& right);

    // The words of one sub-entry hashed apart from the counts, so that many threads can hash
    // the sub-entries that one adds in order. Appends the hashes of the words of `fields`, one
    // side at a time, to `hashes`, and for each field where its single word's hash stands
    // there (counted from `first`), kNoSingle when the field is no single word. Touches
    // nothing else: safe to call from any thread.
    static void HashWords(const std::vector<std::string>& fields, std::size_t first,
                          std::vector<std::uint64_t>& hashes, std::vector<std::uint32_t>& singles);
    // One sub-entry as HashWords hashed it: the hashes of its left words, then of its right
    // ones, and the singles of its left fields, then of its right ones. As addSubEntry.
    void addHashedSubEntry(std::span<const std::uint64_t> hashes, std::size_t leftWords,
                           std::span<const std::uint32_t> singles, std::size_t leftFields);
    // Asks the memory for where a word of this hash is looked up, so that adding the words of
    // many sub-entries waits for the memory less.
    void prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

    // The pair that the line of field `leftField` and field `rightField` of the sub-entry
    // added last stands for, numbered from 0 in the order asked, or kNoPair when a field is
    // more than one word.
    std::uint32_t pairOf(std::size_t leftField, std::size_t rightField);

    struct Counts {
        std::uint32_t together = 0;   // sub-entries that hold both words
        std::uint32_t leftWord = 0;   // sub-entries that hold the left word on their left side
        std::uint32_t rightWord = 0;  // and the right one on their right side
    };

    // Once every sub-entry is in: the counts of each pair, by its number. The sub-entries are
    // counted on `threads` threads, the calling one among them, each its own share.
    std::vector<Counts> counts(std::size_t threads = 1) const;

private:
    static constexpr std::uint32_t kNoWord = UINT32_MAX;
    static constexpr std::uint32_t kSideEnd = UINT32_MAX - 1;

    struct Pair {
        std::uint32_t left;
        std::uint32_t right;
    };

    // A word of the open-addressing table, known by its 64-bit hash alone: two words whose
    // hashes agree (for the half million words of a large dictionary, about one chance in
    // 10^8) would share their counts, which changes the order of some lines but never a line.
    // So a look-up reads one slot, not the word's bytes too.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t word = kNoWord;  // its number; kNoWord when the slot is free
    };

    // The number of the word of this hash, given one when it is new.
    std::uint32_t idOf(std::uint64_t hash);
    void growSlots();

    std::size_t words_ = 0;    // how many are numbered
    std::vector<Slot> slots_;  // a power of two long
    // Per sub-entry the numbers of the left words, kSideEnd, those of the right words, kSideEnd.
    std::vector<std::uint32_t> subEntryWords_;
    std::vector<std::uint32_t> subEntryStarts_;  // where each sub-entry starts there
    std::vector<Pair> pairs_;                    // by pair number
    // The single words of the fields of the sub-entry added last, kNoWord for the others.
    std::vector<std::uint32_t> leftSingles_;
    std::vector<std::uint32_t> rightSingles_;
    // Of the sub-entry being added by addSubEntry.
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> singles_;
};

}  // namespace wb
