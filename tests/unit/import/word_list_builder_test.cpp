#include "word_list_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace wb {
namespace {

TEST(WordListBuilder, KeepsEveryPairOnceAcrossManyLines) {
    WordListBuilder builder;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100000; ++i) {
            const std::string word = "Wort" + std::to_string(i);
            EXPECT_EQ(builder.add(word, "word"), round == 0 ? WordListBuilder::Added::kNew
                                                            : WordListBuilder::Added::kDuplicate)
                << word;
        }
    }
    EXPECT_EQ(builder.size(), 100000u);
    Text out;
    builder.write(out);
    // Wort0 .. Wort9 first, in the order they came, then the longer ones.
    EXPECT_TRUE(out.starts_with("Wort0|word\r\nWort1|word\r\nWort2|word\r\n"));
    EXPECT_TRUE(out.ends_with("Wort99998|word\r\nWort99999|word\r\n"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 100000);
}

TEST(WordListBuilder, TellsWhatItDidWithEachPair) {
    using Added = WordListBuilder::Added;
    WordListBuilder builder;
    EXPECT_EQ(builder.add("Haus", "house"), Added::kNew);
    EXPECT_EQ(builder.add("Haus", "house"), Added::kDuplicate);
    EXPECT_EQ(builder.add("Haus|", "house"), Added::kLeftOut);
    EXPECT_EQ(builder.add("Haus", "house|home"), Added::kNew);
    EXPECT_EQ(builder.add("", "house"), Added::kEmpty);
    EXPECT_EQ(builder.add("Haus", ""), Added::kEmpty);
    EXPECT_EQ(builder.add("Haus", "ho\nuse"), Added::kLeftOut);
    EXPECT_EQ(builder.add("H\xC3\xA4us\xC3", "house"), Added::kLeftOut);  // malformed UTF-8
    Text out;
    builder.write(out);
    EXPECT_EQ(out, "Haus|house\r\nHaus|house|home\r\n");
}

}  // namespace
}  // namespace wb
