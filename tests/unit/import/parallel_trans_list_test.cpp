/*
 * Imports the same list twice, once through a single TransListReader and once through
 * AddTransListInParallel, and expects the same result from both. Finish turns either import into a
 * Made, and ExpectTheSame compares the two member by member. Thread counts and block sizes are
 * varied so that the cuts between blocks fall in many different places. Further tests let the
 * caller's callback throw and run a real, installed list.
 */
#include "parallel_trans_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>

namespace wb {
namespace {

// What an import makes of a list: its lines, its notes, the counts, and where the pairs left
// out came from.
struct Made {
    Text lines;
    Text notes;
    TransListCounts counts;
    std::vector<std::string> notInWindows1252;
    std::size_t leftOut = 0;
};

// A member missing from these ties would differ unnoticed in the comparison of the counts, so a
// new one belongs in both, at the same position.
bool operator==(const TransListCounts& a, const TransListCounts& b) {
    return std::tie(a.sourceLines, a.dataLines, a.linesWithoutSeparator,
                    a.firstLineWithoutSeparator, a.linesWithUnequalCounts,
                    a.firstLineWithUnequalCounts) ==
           std::tie(b.sourceLines, b.dataLines, b.linesWithoutSeparator,
                    b.firstLineWithoutSeparator, b.linesWithUnequalCounts,
                    b.firstLineWithUnequalCounts);
}

// Call this after the last pair has been added, since it writes out the words as they stand at
// that moment.
Made Finish(const CleanedWordList& words, const TransListCounts& counts) {
    Made made;
    words.write(made.lines);
    words.writeNotes(made.notes);
    made.counts = counts;
    made.notInWindows1252 = words.notInWindows1252().firstSources;
    made.leftOut = words.notInWindows1252().count;
    return made;
}

// One reader fed the whole list, each pair added as it comes.
Made MadeByOneReader(std::string_view list) {
    CleanedWordList words;
    // The callback holds `words` by reference, so `words` is declared first and outlives the
    // reader.
    TransListReader reader([&](const SubEntryPair& pair) { words.add(pair); });
    reader.feed(list);
    // Tells the reader that no more bytes follow, which it cannot know from a last line without an
    // LF, as two of the lists below have. The counts are read after this.
    reader.finish();
    return Finish(words, reader.counts());
}

Made MadeInParallel(std::string_view list, unsigned threads, std::size_t blockBytes) {
    CleanedWordList words;
    // No callback is given here; the test of the throwing caller below passes one as the third
    // argument.
    const TransListCounts counts = AddTransListInParallel(list, words, {}, threads, blockBytes);
    return Finish(words, counts);
}

void ExpectTheSame(const Made& expected, const Made& made, const std::string& what) {
    EXPECT_EQ(made.lines, expected.lines) << what;
    EXPECT_EQ(made.notes, expected.notes) << what;
    EXPECT_TRUE(made.counts == expected.counts) << what;
    // Both line numbers are already part of the comparison of the counts. They are compared again
    // because EXPECT_TRUE would not print the differing values.
    EXPECT_EQ(made.counts.firstLineWithoutSeparator, expected.counts.firstLineWithoutSeparator)
        << what;
    EXPECT_EQ(made.counts.firstLineWithUnequalCounts, expected.counts.firstLineWithUnequalCounts)
        << what;
    EXPECT_EQ(made.notInWindows1252, expected.notInWindows1252) << what;
    EXPECT_EQ(made.leftOut, expected.leftOut) << what;
}

// The expected result is made once per list and does not depend on threads or block size, so any
// difference comes from where the list was cut or from the order in which the blocks were joined.
TEST(AddTransListInParallel, MakesTheBytesOneReaderMakesWhereverTheBlocksAreCut) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string lines =
        "# comment :: not read\n"
        "Haus {n}; Geb\xC3\xA4ude {n} | H\xC3\xA4user {pl} :: house | houses\n"
        "   \n"
        "no separator on this line\n"
        "etw. kaufen {vt} :: to buy sth.\n"
        "Fenster {n} | Fenster {pl} | Kasten :: window | windows\n"
        "Haus {n} :: house\r\n"
        "Zeichen \xE2\x80\xA8 :: sign \xE2\x98\x83\n"
        "\n"
        "Fenster {n} :: box\n"
        "Stra\xC3\x9F"
        "e {f} :: street; road\n";
    const struct {
        const char* what;
        std::string list;
    } cases[] = {
        {"plain", lines},
        {"a byte order mark at the start", bom + lines},
        {"a byte order mark that begins a later line, which stays part of it",
         lines + bom + "Bom :: bom\n" + bom + bom + "# " + bom + "\n" + lines},
        {"no LF after the last line", lines + "letzte :: last"},
        {"a last line of CR alone", lines + "\r"},
        {"a line longer than any block", lines + std::string(3000, 'x') + " :: long\n" + lines},
        {"only lines without a separator", "eins\nzwei\n"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        const Made expected = MadeByOneReader(c.list);
        for (const unsigned threads : {0u, 1u, 2u, 3u, 7u}) {
            // Blocks of 1, 2 and 5 bytes can cut within a "::", a CR LF, a byte order mark or a
            // UTF-8 character, and 40 bytes is less than several of the lines. A block of 1 MiB
            // holds each of these lists whole.
            for (const std::size_t blockBytes : {std::size_t{1}, std::size_t{2}, std::size_t{5},
                                                 std::size_t{40}, std::size_t{1} << 20}) {
                ExpectTheSame(expected, MadeInParallel(c.list, threads, blockBytes),
                              std::string(c.what) + ", " + std::to_string(threads) +
                                  " threads, blocks of " + std::to_string(blockBytes));
            }
        }
    }
}

// Lines that pair 100 words with 100 make more pairs than a block holds at once: the rest of
// each block is cleaned in turns, and its line numbers and counts follow on.
TEST(AddTransListInParallel, MakesTheBytesOneReaderMakesWhereBlocksMakeManyPairs) {
    std::string list;
    for (int line = 0; line < 24; ++line) {
        // The words shift by line % 7 on the left and by line on the right, so neighbouring lines
        // share most of their pairs and duplicates also turn up across blocks.
        for (int i = 0; i < 100; ++i) list += (i ? "; g" : "g") + std::to_string(line % 7 + i);
        list += " :: ";
        for (int i = 0; i < 100; ++i) list += (i ? "; e" : "e") + std::to_string(line + i);
        list += "\n";
        if (line % 9 == 4) list += "no separator " + std::to_string(line) + "\n";
        if (line % 11 == 6) list += "Fenster {n} | Kasten :: window\n";
        if (line % 13 == 8) list += "Zeichen :: sign \xE2\x98\x83\n";
    }
    const Made expected = MadeByOneReader(list);
    for (const unsigned threads : {0u, 1u, 3u}) {
        // The list has about 24,000 bytes: blocks of 16 KiB cut it, while one of 1 MiB takes it
        // whole.
        for (const std::size_t blockBytes : {std::size_t{16} << 10, std::size_t{1} << 20}) {
            ExpectTheSame(
                expected, MadeInParallel(list, threads, blockBytes),
                std::to_string(threads) + " threads, blocks of " + std::to_string(blockBytes));
        }
    }
}

TEST(AddTransListInParallel, WhatTheCallerThrowsEndsTheRead) {
    std::string list;
    // Each word differs, so no pair is a duplicate and the lines kept can be compared with the
    // number of calls.
    for (int i = 0; i < 5000; ++i) list += "Wort" + std::to_string(i) + " :: word\n";
    CleanedWordList words;
    std::size_t added = 0;
    EXPECT_THROW(AddTransListInParallel(
                     list, words,
                     [&] {
                         // `added` is a plain std::size_t, so this relies on the callback never
                         // running on two threads at once. With blocks of 64 bytes, much of the
                         // list is still to come when the 100th call throws.
                         if (++added == 100) throw std::length_error("too many");
                     },
                     4, 64),
                 std::length_error);
    // No call follows the one that threw, and the pair it was called for is already in the list:
    // 100 calls, 100 lines.
    EXPECT_EQ(added, 100u);
    EXPECT_EQ(words.lines(), 100u);
}

// Debian's list, where it is installed: the list and its notes as one thread makes them. Too
// slow for the ThreadSanitizer run, which the small lists above serve.
#ifndef __SANITIZE_THREAD__
TEST(AddTransListInParallel, MakesDebiansListAsOneReaderDoes) {
    // Opened as binary so that the bytes reach both imports as they are on disk.
    std::ifstream file(WB_DEFAULT_IMPORT_SOURCE, std::ios::binary);
    if (!file) GTEST_SKIP() << WB_DEFAULT_IMPORT_SOURCE << " is not installed";
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string list = bytes.str();
    ExpectTheSame(MadeByOneReader(list), MadeInParallel(list, 4, std::size_t{256} << 10),
                  WB_DEFAULT_IMPORT_SOURCE);
}
#endif

TEST(UsableProcessors, AreAtLeastOne) { EXPECT_GE(UsableProcessors(), 1u); }

}  // namespace
}  // namespace wb
