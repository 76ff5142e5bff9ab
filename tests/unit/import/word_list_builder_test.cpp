/*
 * Adds pairs of words to a WordListBuilder and checks the verdict on each and the text written at
 * the end. Pairs found to be New are numbered from 0 in the order they come; the others take no
 * number. write expects one key for each pair kept, at the index of its number, and puts the
 * smallest key first.
 */
#include "word_list_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace wb {
namespace {

TEST(WordListBuilder, KeepsEveryPairOnceAcrossManyLines) {
    WordListBuilder builder;
    // The second round adds the same pairs again, so each must be a Duplicate and the size stays
    // at 100,000.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100000; ++i) {
            const std::string word = "Wort" + std::to_string(i);
            EXPECT_EQ(builder.add(word, "word"),
                      round == 0 ? WordListBuilder::Added::New : WordListBuilder::Added::Duplicate)
                << word;
        }
    }
    EXPECT_EQ(builder.size(), 100000u);
    // Ranked by length: Wort0 .. Wort9 first, in the order they came, then the longer ones.
    std::vector<std::uint64_t> keys;
    // The keys are collected after the last add, so that there is one for each line kept.
    for (std::size_t line = 0; line < builder.size(); ++line) keys.push_back(builder.length(line));
    Text out;
    builder.write(out, keys);
    EXPECT_TRUE(out.starts_with("Wort0|word\r\nWort1|word\r\nWort2|word\r\n"));
    EXPECT_TRUE(out.ends_with("Wort99998|word\r\nWort99999|word\r\n"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 100000);
}

TEST(WordListBuilder, TellsWhatItDidWithEachPair) {
    using Added = WordListBuilder::Added;
    // The word with a NUL inside is given with its length, 5, because a string_view made from the
    // bare literal would end at the NUL.
    const struct {
        std::string_view left;
        std::string_view right;
        Added added;
    } cases[] = {
        {"Haus", "house", Added::New},
        {"Haus", "house", Added::Duplicate},
        {"Haus", "house|home", Added::New},  // a "|" on the right belongs to the right part
        {"", "house", Added::Empty},
        {"Haus", "", Added::Empty},
        {"Haus|", "house", Added::BreaksLine},
        {"Haus", "ho\nuse", Added::BreaksLine},
        {"Haus", "ho\ruse", Added::BreaksLine},
        {"Ende\x1A", "end", Added::BreaksLine},
        {std::string_view("Ha\0us", 5), "house", Added::BreaksLine},
        {"H\xC3\xA4us\xC3", "house", Added::NotInWindows1252},  // malformed UTF-8
        {"Zug", "train \xE2\x86\x92", Added::NotInWindows1252},
    };
    WordListBuilder builder;
    for (const auto& c : cases) EXPECT_EQ(builder.add(c.left, c.right), c.added) << c.left;
    Text out;
    builder.write(out, {1, 0});
    EXPECT_EQ(out, "Haus|house|home\r\nHaus|house\r\n");
}

TEST(WordListBuilder, KeepsTheOrderOfArrivalAmongEqualKeys) {
    WordListBuilder builder;
    for (const char* word : {"c", "a", "b", "d"}) builder.add(word, "x");
    Text out;
    // "b" has the smallest key and moves to the front; "c", "a" and "d" share the key 5 and stay
    // in the order they were added, not in that of the alphabet.
    builder.write(out, {5, 5, 1, 5});
    EXPECT_EQ(out, "b|x\r\nc|x\r\na|x\r\nd|x\r\n");
}

}  // namespace
}  // namespace wb
