#include "match_rank.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wb {
namespace {

struct RankCase {
    const char* name;
    std::string line;   // as in the file
    std::string query;  // as typed
    std::optional<MatchRank> rank;
    Side translation = Side::Right;
};

void PrintTo(const RankCase& c, std::ostream* out) { *out << c.name; }

class RankLineCases : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankLineCases, RanksTheLine) {
    const RankCase& c = GetParam();
    const std::optional<LineRank> got = RankLine(FoldForRanking(c.line), FoldForRanking(c.query));
    ASSERT_EQ(got.has_value(), c.rank.has_value());
    if (!got) return;
    EXPECT_EQ(got->rank, *c.rank);
    EXPECT_EQ(got->translation, c.translation);
}

using enum MatchRank;
using enum Side;

INSTANTIATE_TEST_SUITE_P(
    Cases, RankLineCases,
    ::testing::Values(
        RankCase{"LeftFieldEqual", "Haus|house", "Haus", EqualField, Right},
        RankCase{"RightFieldEqualGivesTheLeftField", "Haus|house", "house", EqualField, Left},
        RankCase{"CaseIgnored", "Haus|house", "hAUS", EqualField, Right},
        RankCase{"CapitalUmlautInTheList", "\xC4pfel|apples", "apfel", EqualField, Right},
        RankCase{"CapitalUmlautInTheQuery", "\xE4pfel|apples", "\xC4PFEL", EqualField, Right},
        RankCase{"AccentsIgnored",
                 "\xC9"
                 "cole|school",
                 "ecole", EqualField, Right},
        RankCase{"SharpSIsNoSs",
                 "Stra\xDF"
                 "e|street",
                 "strasse", std::nullopt},
        RankCase{"FieldStart", "Haus {n}|house", "haus", FieldStart, Right},
        RankCase{"RightFieldStart", "Heim|home country", "home", FieldStart, Left},
        RankCase{"WordStartAfterBlank", "altes Haus|old house", "haus", WordStart, Right},
        RankCase{"WordStartAfterHyphen", "Ferien-Haus|holiday home", "haus", WordStart, Right},
        RankCase{"WordStartAfterBracket", "Bau (Haus)|building", "haus", WordStart, Right},
        RankCase{"InsideAWord", "Reihenhaus|row house", "haus", Anywhere, Right},
        RankCase{"SharpSIsALetter", "Fu\xDFhaus|x", "haus", Anywhere, Right},
        RankCase{"BetterFieldDecides", "Reihenhaus|house", "hous", FieldStart, Left},
        RankCase{"LeftWinsATie", "Hand|hand", "hand", EqualField, Right},
        RankCase{"AcrossTheBar", "Haus|house", "s|h", Anywhere, Right},
        RankCase{"WholeQueryWithBlank", "guten Morgen|good morning", "Guten Morgen", EqualField,
                 Right},
        RankCase{"LaterOccurrenceIsAWordStart", "haushaus haus|x", "haus", FieldStart, Right},
        RankCase{"LineWithoutBar", "Haus", "haus", EqualField, Left},
        RankCase{"NotInTheLine", "Haus|house", "garden", std::nullopt},
        RankCase{"EmptyQuery", "Haus|house", "", std::nullopt},
        RankCase{"EmptyQueryOnEmptyField", "|house", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RankLineWordStart, LaterOccurrenceAfterASeparatorCounts) {
    // The first occurrence lies inside a word, the second starts one.
    const auto got = RankLine(FoldForRanking("Bauhaus haus|x"), FoldForRanking("haus"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rank, MatchRank::WordStart);
}

TEST(RankingFold, FoldsAccentsAndCaseOnEverySide) {
    EXPECT_EQ(FoldForRanking("\xC4"
                             "\xE4"
                             "A"
                             "a"
                             "\xDC"
                             "\xFC"
                             "\xDD"
                             "\xFF"),
              "aaaauuyy");
    // Bytes the accent table leaves alone stay.
    EXPECT_EQ(FoldForRanking("\xDF\xD5\xF5"
                             "|1"),
              "\xDF\xD5\xF5"
              "|1");
}

}  // namespace
}  // namespace wb
