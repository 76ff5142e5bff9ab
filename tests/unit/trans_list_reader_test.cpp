/*
 * Checks that a translation list fed in chunks comes out as numbered German-English pairs or as
 * whole two-sided lines, and that FindSeparator agrees with the standard find. The sink given to
 * the reader's constructor gets the results, and the tests turn each into a string to compare.
 * finish() has to follow the last feed(), since until then a last line without LF could still go
 * on.
 */
#include "trans_list_reader.h"

#include "blanks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wb {
namespace {

// Takes the counts after finish(), so that they include a last line without LF. Pairs are copied
// into strings such as "5:b=y", so nothing returned points into the chunks.
std::vector<std::string> PairsOf(const std::vector<std::string_view>& chunks,
                                 TransListCounts* counts = nullptr) {
    std::vector<std::string> pairs;
    TransListReader reader([&](const SubEntryPair& pair) {
        pairs.push_back(std::to_string(pair.lineNumber) + ":" + std::string(pair.german) + "=" +
                        std::string(pair.english));
    });
    for (const std::string_view chunk : chunks) reader.feed(chunk);
    reader.finish();
    if (counts) *counts = reader.counts();
    return pairs;
}

TEST(FindSeparator, FindsWhatTextFindFindsEverywhere) {
    // Every text of up to seven bytes of these, every start: the first place, as find gives it.
    const std::string alphabet = " |:{x";
    // Seven bytes leave room for a false start before the longest separator: in " : :: " the match
    // begins at 2, not at 0.
    const std::vector<std::string_view> separators = {" | ", " :: ", " {", "|", "  ", "", "x "};
    std::string text;
    for (int length = 0; length <= 7; ++length) {
        int texts = 1;
        for (int i = 0; i < length; ++i) texts *= static_cast<int>(alphabet.size());
        // The digits of n in base 5 pick the letters, lowest digit first: with length 2, n = 7
        // gives ":|".
        for (int n = 0; n < texts; ++n) {
            text.clear();
            for (int i = 0, rest = n; i < length; ++i, rest /= static_cast<int>(alphabet.size()))
                text += alphabet[static_cast<std::size_t>(rest) % alphabet.size()];
            // Starts run to one past the end, where find gives npos even for the empty separator.
            for (const std::string_view separator : separators)
                for (std::size_t from = 0; from <= text.size() + 1; ++from)
                    ASSERT_EQ(FindSeparator(text, separator, from),
                              std::string_view(text).find(separator, from))
                        << "'" << text << "' '" << separator << "' from " << from;
        }
    }
}

TEST(TransListReader, PairsTheSubEntriesOfEachSide) {
    TransListCounts counts;
    const auto pairs = PairsOf({"\xEF\xBB\xBFHaus {n} | H\xC3\xA4user {pl} :: house | houses\r\n"
                                "# comment :: no\n"
                                "\n"
                                "kein Trenner\n"
                                "a | b | c :: x | y\n"
                                " | leer ::  | empty\n"
                                "letzte :: last"},
                               &counts);
    EXPECT_EQ(pairs, (std::vector<std::string>{"1:Haus {n}=house", "1:H\xC3\xA4user {pl}=houses",
                                               "5:a=x", "5:b=y", "6:leer=empty", "7:letzte=last"}));
    EXPECT_EQ(counts.sourceLines, 7u);
    EXPECT_EQ(counts.linesWithoutSeparator, 1u);
    EXPECT_EQ(counts.firstLineWithoutSeparator, 4u);
    EXPECT_EQ(counts.linesWithUnequalCounts, 1u);
    EXPECT_EQ(counts.firstLineWithUnequalCounts, 5u);
}

TEST(TransListReader, ReadsLinesCutAcrossChunks) {
    EXPECT_EQ(PairsOf({"Ha", "us :: house\nBa", "um :: t", "ree\n", "", "Ende :: end"}),
              (std::vector<std::string>{"1:Haus=house", "2:Baum=tree", "3:Ende=end"}));
}

// A line sink gets both sides whole, also when their numbers of sub-entries differ, and the
// last sub-entry without the CR or the blanks before the line's LF.
TEST(TransListReader, HandsOnWholeSidesToALineSink) {
    std::vector<std::string> lines;
    TransListReader reader([&lines](const TransListLine& line) {
        std::string text = std::to_string(line.lineNumber) + ":";
        // Appended piece by piece: GCC 12 warns of overlapping copies in "[" + ... + "]".
        for (const std::string_view german : line.german) text.append("[").append(german) += ']';
        text += '=';
        for (const std::string_view english : line.english) text.append("[").append(english) += ']';
        lines.push_back(text);
    });
    reader.feed(
        "a | b | c :: x | y\r\n"
        "# comment :: no\n"
        "kein Trenner\n"
        "geht :: goes\t\n"
        "\t | leer :: empty \t\r\n"
        "letzte :: last");
    reader.finish();
    EXPECT_EQ(lines, (std::vector<std::string>{"1:[a][b][c]=[x][y]", "4:[geht]=[goes]",
                                               "5:[][leer]=[empty]", "6:[letzte]=[last]"}));
    EXPECT_EQ(reader.counts().linesWithUnequalCounts, 2u);
    EXPECT_EQ(reader.counts().linesWithoutSeparator, 1u);
}

}  // namespace
}  // namespace wb
