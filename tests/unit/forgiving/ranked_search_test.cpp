#include "ranked_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dictionary_file.h"
#include "dictionary_io_error.h"
#include "fault_file_system.h"
#include "forgiving_line_ranker.h"
#include "temp_dir.h"

namespace wb {
namespace {

// "right : left" of every match, best first.
std::vector<std::string> Lines(const RankedMatches& matches) {
    std::vector<std::string> lines;
    for (const RankedMatch* match : matches)
        lines.push_back(std::string(match->right) + " : " + std::string(match->left));
    return lines;
}

class RankedSearchTest : public ::testing::Test {
protected:
    test::TempDir dir{false};
    std::string path = (dir.path() / "woerter.txt").string();
    RankedSearch search{path};

    void writeList(std::string_view bytes) const { dir.write("woerter.txt", bytes); }
};

constexpr const char* kList =
    "Reihenhaus|row house\r\n"
    "altes Haus|old house\r\n"
    "Haus {n}|house\r\n"
    "Haus|home\r\n"
    "Haustier|pet\r\n"
    "Haus|house\r\n"
    "Garten|garden\r\n";

TEST_F(RankedSearchTest, RanksBestFirstWithTiesInFileOrder) {
    writeList(kList);
    EXPECT_EQ(
        Lines(search.search("haus")),
        (std::vector<std::string>{"home : Haus", "house : Haus", "old house : altes Haus",
                                  "house : Haus {n}", "pet : Haustier", "row house : Reihenhaus"}));
}

TEST_F(RankedSearchTest, KeepsFieldsAsInTheFileAndNamesTheTranslation) {
    writeList("\xC4pfel {pl}|apples\r\nApfel|apple\r\n");
    const auto& matches = search.search("\xE4PFEL");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0]->left, "Apfel");
    EXPECT_EQ(matches[0]->translation(), "apple");
    EXPECT_EQ(matches[1]->left, "\xC4pfel {pl}");
    EXPECT_EQ(matches[1]->translation(), "apples");
    const auto& english = search.search("APPLES");
    ASSERT_EQ(english.size(), 1u);
    EXPECT_EQ(english[0]->translation(), "\xC4pfel {pl}");
}

TEST_F(RankedSearchTest, ReadsLinesAsTheWordListDefinesThem) {
    // CR alone ends a line, a lone LF belongs to it, Ctrl-Z ends the data; the last line
    // needs no line end.
    writeList(
        "a|x haus\rb\n haus|y\r\nHaus|z\x1A"
        "Haus|gone\r\nc|haus");
    EXPECT_EQ(Lines(search.search("haus")),
              (std::vector<std::string>{"z : Haus", "x haus : a", "y : b\n haus"}));
}

TEST_F(RankedSearchTest, FindsLinesAcrossReadBlocks) {
    std::string list;
    for (int i = 0; i < 20000; ++i) list += "Wort" + std::to_string(i) + "|word\r\n";
    list += "Haus|house\r\n";
    writeList(list);
    EXPECT_EQ(Lines(search.search("Haus")), (std::vector<std::string>{"house : Haus"}));
    EXPECT_EQ(search.search("word").size(), 20000u);
}

// A line that holds the texts of several spellings is ranked once, in its place.
TEST_F(RankedSearchTest, ALineHoldingSeveralSpellingsCountsOnceAcrossReadBlocks) {
    std::string list;
    std::vector<std::string> equal, starting;
    for (int i = 0; i < 30000; ++i) {
        const std::string n = std::to_string(i);
        if (i % 3 == 0) {
            // Both spellings.
            list += "Strasse" + n + "|word\r\n";
            equal.push_back("word : Strasse" + n);
        } else if (i % 3 == 1) {
            list += "Stra\xDF" + ("e" + n) + "|Strasse\r\n";
            equal.push_back("Strasse : Stra\xDF" + ("e" + n));
        } else {
            list += "Wort" + n + "|words\r\n";
            starting.push_back("words : Wort" + n);
        }
    }
    writeList(list);
    ForgivingLineRanker ranker({"strasse", "word"}, {});
    ASSERT_EQ(ranker.needles(), (std::vector<std::string>{"word", "stras"}));
    std::vector<std::string> expected = equal;
    expected.insert(expected.end(), starting.begin(), starting.end());
    EXPECT_EQ(Lines(search.search(ranker)), expected);
}

TEST_F(RankedSearchTest, AReplacedListAnswersAtOnce) {
    writeList(kList);
    EXPECT_EQ(search.search("haus").size(), 6u);
    // Replaced by renaming, as an import does, and rewritten in place.
    dir.write("new.txt", "Haus|building\r\n");
    std::filesystem::rename(dir.path() / "new.txt", path);
    EXPECT_EQ(Lines(search.search("haus ")), std::vector<std::string>{});
    EXPECT_EQ(Lines(search.search("haus")), (std::vector<std::string>{"building : Haus"}));
    writeList("Hausboot|houseboat\r\n");
    EXPECT_EQ(Lines(search.search("hausb")), (std::vector<std::string>{"houseboat : Hausboot"}));
}

TEST_F(RankedSearchTest, AFailureKeepsNothing) {
    writeList(kList);
    search.search("haus");
    std::filesystem::remove(path);
    try {
        search.search("haus");
        FAIL() << "no error for a missing list";
    } catch (const DictionaryIoError& error) {
        EXPECT_EQ(error.number(), 2);
    }
    writeList("Haus|new\r\n");
    EXPECT_EQ(Lines(search.search("haus")), (std::vector<std::string>{"new : Haus"}));
}

TEST_F(RankedSearchTest, AReadErrorMidwayKeepsNothing) {
    std::string list;
    for (int i = 0; i < 50000; ++i) list += "Haus" + std::to_string(i) + "|house\r\n";
    writeList(list);
    test::FaultFileSystem files;
    files.failReadNumber = 2;
    RankedSearch failing(path, files);
    EXPECT_THROW(failing.search("haus"), DictionaryIoError);
    files.failReadNumber = 0;
    // Nothing half-read is kept: the next search answers from the whole list.
    EXPECT_EQ(failing.search("haus1").size(), 11111u);
}

TEST_F(RankedSearchTest, QueriesThatCanMatchNothing) {
    writeList("a|b\r\n|\r\n");
    // Neither the empty query nor one with a CR reads the list: no line holds a CR.
    std::filesystem::remove(path);
    EXPECT_TRUE(search.search("").empty());
    EXPECT_TRUE(search.search("a\r\nb").empty());
    EXPECT_TRUE(search.search("b\r").empty());
    EXPECT_THROW(search.search("a"), DictionaryIoError);
}

// A lone LF is a byte of its line, as for the window's search; the LF of a CR LF line end
// belongs to no line.
TEST_F(RankedSearchTest, ALoneLineFeedIsTextOfItsLine) {
    writeList("a|b\r\nb\na|c\r\nz|y\r\n\nz|w\r\n");
    const std::vector<std::string> expected{"c : b\na"};
    EXPECT_EQ(Lines(search.search("b\na")), expected);
    // The LF before "z|y" ends the line before it: no hit there.
    EXPECT_EQ(Lines(search.search("\nz")), (std::vector<std::string>{"w : \nz"}));
    EXPECT_EQ(Lines(search.search("\n")), (std::vector<std::string>{"w : \nz", "c : b\na"}));
    EXPECT_EQ(Lines(search.search("\na")), expected);
    EXPECT_TRUE(search.search("b\nb").empty());
}

TEST_F(RankedSearchTest, AHugeQueryFindsNothing) {
    writeList(kList);
    EXPECT_TRUE(search.search(std::string(100 * 1024, 'h')).empty());
}

// Once asked to stop, a search of a long list reads no further block and answers from the
// lines read so far.
TEST_F(RankedSearchTest, AskedToStopItReadsNoFurtherBlock) {
    std::string list;
    std::size_t houses = 0;
    for (; list.size() < 4 * kDefaultBlockSize; ++houses) list += "Haus|house\r\nGarten|garden\r\n";
    writeList(list);
    for (const int blocksBeforeStop : {0, 1, 2}) {
        SCOPED_TRACE(blocksBeforeStop);
        test::FaultFileSystem files;
        RankedSearch stopping(path, files);
        int asked = 0;
        int readsWhenStopped = -1;
        stopping.setStopAsked([&] {
            if (asked++ < blocksBeforeStop) return false;
            if (readsWhenStopped < 0) readsWhenStopped = files.reads;
            return true;
        });
        const std::size_t found = stopping.search("haus").size();
        EXPECT_EQ(files.reads, readsWhenStopped) << "read on after it was asked to stop";
        EXPECT_LT(found, houses);
        if (blocksBeforeStop == 0) EXPECT_EQ(found, 0u);
        else EXPECT_GT(found, 0u);
        EXPECT_TRUE(files.allReleased());
    }
    // Never asked to stop, it reads the whole list.
    test::FaultFileSystem files;
    RankedSearch whole(path, files);
    EXPECT_EQ(whole.search("haus").size(), houses);
    EXPECT_GT(files.reads, 3);
}

}  // namespace
}  // namespace wb
