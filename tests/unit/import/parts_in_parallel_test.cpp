/*
 * Checks the helpers that spread work over threads, and the two classes that take a thread count,
 * against results made without them. The number of parts ranges from fewer than the pieces of work
 * to more, where some parts have nothing to do. The random generators have fixed seeds, so a
 * failure comes back with the same data.
 */
#include "parts_in_parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cleaned_word_list.h"
#include "pair_strength.h"

namespace wb {
namespace {

TEST(RunSideBySide, RunsEachPartOnceAndRethrowsWhatOneThrewAfterAllEnded) {
    for (const std::size_t parts : {0u, 1u, 2u, 5u}) {
        // Atomics can be neither copied nor moved, so the vector gets its final size at once. For
        // 0 parts it is empty, and the callback must not run at all.
        std::vector<std::atomic<int>> runs(parts);
        RunSideBySide(parts, [&](std::size_t part) { ++runs[part]; });
        for (std::size_t part = 0; part < parts; ++part) EXPECT_EQ(runs[part], 1) << part;
    }
    std::atomic<int> ended = 0;
    EXPECT_THROW(RunSideBySide(4,
                               [&](std::size_t part) {
                                   // Counted before the throw, so the part that throws is among
                                   // the four. The count is read after the exception has arrived
                                   // here, which shows that the other parts were not dropped
                                   // because of it.
                                   ++ended;
                                   if (part == 2) throw std::length_error("part 2");
                               }),
                 std::length_error);
    EXPECT_EQ(ended, 4);
}

TEST(SortInParallel, SortsAsStdSortForAnyNumberOfParts) {
    std::mt19937 random(7);
    for (const std::size_t size : {0u, 1u, 2u, 3u, 7u, 100u, 1001u}) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> items;
        // Many equal first members: the second one tells them apart.
        for (std::uint32_t i = 0; i < size; ++i) items.emplace_back(random() % 50, i);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = items;
        // The second members all differ, so no two items are equal and there is just one sorted
        // order. A sort that is not stable can therefore be compared with this one.
        std::sort(expected.begin(), expected.end());
        // 2000 parts are more than the largest input has items.
        for (const std::size_t parts : {1u, 2u, 3u, 4u, 5u, 8u, 2000u}) {
            auto sorted = items;
            SortInParallel(sorted, std::less<>(), parts);
            EXPECT_EQ(sorted, expected) << size << " items in " << parts << " parts";
        }
    }
}

TEST(AppendInParallel, AppendsEachPieceInItsPlaceAfterWhatIsThere) {
    for (const std::size_t parts : {1u, 2u, 3u, 16u}) {
        Text out = "head:";
        // Piece i is i % 3 letters long: piece 0 is empty, 1 gives "b", 2 gives "cc", 3 is empty
        // again and 4 gives "e". The second callback has to write just as many characters as the
        // first one announced, or the pieces would overlap or leave gaps.
        AppendInParallel(
            out, 12, [](std::size_t i) { return i % 3; },
            [](std::size_t i, char* into) {
                for (std::size_t k = 0; k < i % 3; ++k) into[k] = static_cast<char>('a' + i);
            },
            parts);
        EXPECT_EQ(out, "head:bcceffhiikll") << parts;
    }
    // With no pieces, the text that is already there stays as it is.
    Text out = "x";
    AppendInParallel(
        out, 0, [](std::size_t) { return 1; }, [](std::size_t, char*) {}, 4);
    EXPECT_EQ(out, "x");
}

// Sub-entries enough for several threads to count a share each, words said twice and on both
// sides among them.
TEST(PairStrength, CountsTheSameOnManyThreadsAsOnOne) {
    PairStrength strength;
    std::mt19937 random(5);
    // One of `how many` words that begin with `letter`.
    const auto word = [&random](char letter, unsigned howMany) {
        std::string word(1, letter);
        word += std::to_string(random() % howMany);
        return word;
    };
    for (int subEntry = 0; subEntry < 240000; ++subEntry) {
        const std::vector<std::string> left = {word('w', 3000), word('w', 3000)};
        const std::vector<std::string> right = {word('v', 500), word('w', 3000)};
        strength.addSubEntry(left, right);
        // The number returned is not needed: asking is what enters the pair into counts(). One of
        // the four pairs of this sub-entry is picked.
        strength.pairOf(random() % 2, random() % 2);
    }
    const std::vector<PairStrength::Counts> one = strength.counts();
    for (const std::size_t threads : {2u, 3u, 8u}) {
        const std::vector<PairStrength::Counts> many = strength.counts(threads);
        ASSERT_EQ(many.size(), one.size());
        for (std::size_t pair = 0; pair < one.size(); ++pair) {
            EXPECT_EQ(many[pair].together, one[pair].together) << pair;
            EXPECT_EQ(many[pair].leftWord, one[pair].leftWord) << pair;
            EXPECT_EQ(many[pair].rightWord, one[pair].rightWord) << pair;
            // Stops at the first pair that differs, as one wrong share could otherwise print a
            // message for each of a great many pairs.
            if (HasFailure()) return;
        }
    }
    // Strong enough to tell a count lost: most pairs stand in more than one sub-entry.
    std::size_t together = 0;
    // Each pair was asked for in a sub-entry that holds both its words and so counts at least 1. A
    // sum above the number of pairs means that some pair was found in several sub-entries.
    for (const PairStrength::Counts& counts : one) together += counts.together;
    EXPECT_GT(together, one.size());
}

// Lines enough for every thread to get a share, with notes on many of them and lines that
// begin with the same eight bytes and more.
TEST(CleanedWordList, WritesTheSameBytesOnManyThreadsAsOnOne) {
    CleanedWordList words;
    std::mt19937 random(11);
    for (std::size_t line = 1; line <= 3000; ++line) {
        // Two words on each side make up to four pairs, so 3000 sub-entries give at most 12,000
        // lines. The small ranges of the random numbers make some pairs repeat, which is why the
        // number of lines is checked before the threads are compared.
        const std::string german = "Gemeinsam" + std::to_string(random() % 700) +
                                   (line % 3 == 0 ? " {n}" : "") + "; Wort" +
                                   std::to_string(random() % 40) + (line % 5 == 0 ? " {m}" : "");
        const std::string english = "word" + std::to_string(random() % 90) + "; common " +
                                    std::to_string(line % 13) + (line % 7 == 0 ? " {adj}" : "");
        words.add(SubEntryPair{line, german, english});
    }
    Text list;
    Text notes;
    words.write(list);
    words.writeNotes(notes);
    ASSERT_GT(words.lines(), 5000u);
    for (const std::size_t threads : {2u, 3u, 8u}) {
        Text parallelList;
        Text parallelNotes;
        words.write(parallelList, threads);
        words.writeNotes(parallelNotes, threads);
        EXPECT_EQ(parallelList, list) << threads;
        EXPECT_EQ(parallelNotes, notes) << threads;
    }
}

}  // namespace
}  // namespace wb
