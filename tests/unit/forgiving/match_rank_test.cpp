/*
 * Checks how RankLine grades a dictionary line, two fields split by a bar, against a typed query.
 * Line and query both pass through FoldForRanking first, so RankLine compares bytes already
 * stripped of case and accents. A match yields a tier and the side holding the translation, which
 * is the field opposite the one that matched; no match yields an empty optional. One table drives
 * the default ranking, and separate tests cover the ranking with a false third argument, a later
 * occurrence in a field, and the fold itself.
 */
#include "match_rank.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wb {
namespace {

struct RankCase {
    // Serves as the suffix of the generated test name, so googletest needs it unique within the
    // table and made of letters, digits and underscores.
    const char* name;
    std::string line;   // as in the file
    std::string query;  // as typed
    // Empty means the line must not match at all; the translation is then not compared.
    std::optional<ForgivingTier> rank;
    Side translation = Side::Right;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RankCase. Failures then show the case name.
void PrintTo(const RankCase& c, std::ostream* out) { *out << c.name; }

class RankLineCases : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankLineCases, RanksTheLine) {
    const RankCase& c = GetParam();
    const std::optional<LineRank> got = RankLine(FoldForRanking(c.line), FoldForRanking(c.query));
    // Must be an ASSERT: on a mismatch the test ends here, before one of the two optionals is
    // dereferenced while empty.
    ASSERT_EQ(got.has_value(), c.rank.has_value());
    if (!got) return;
    EXPECT_EQ(got->rank, *c.rank);
    EXPECT_EQ(got->translation, c.translation);
}

using enum ForgivingTier;
using enum Side;

// The better field decides the side: for "go" in "Gold|to go", the left field gives FieldStart and
// the right EqualWord, so the right wins and the translation is Left. On a tie, as in "Hand|hand",
// the left field counts as the match. Some literals are split because a hex escape swallows every
// hex digit after it: "\xC9" directly followed by "cole" would take in the c.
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
        RankCase{"FieldStart", "Haustor {n}|gate", "haus", FieldStart, Right},
        RankCase{"RightFieldStart", "Heim|homeland", "home", FieldStart, Left},
        RankCase{"WordStartAfterBlank", "altes Haustor|old gate", "haus", WordStart, Right},
        RankCase{"WordStartAfterHyphen", "Ferien-Haustor|gate", "haus", WordStart, Right},
        RankCase{"WordStartAfterBracket", "Bau (Haustor)|building", "haus", WordStart, Right},
        RankCase{"EqualWordAfterBlank", "altes Haus|old house", "haus", EqualWord, Right},
        RankCase{"EqualWordAfterHyphen", "Ferien-Haus|holiday home", "haus", EqualWord, Right},
        RankCase{"EqualWordInBrackets", "Bau (Haus)|building", "haus", EqualWord, Right},
        RankCase{"EqualWordBeginsTheField", "Haus {n}|house", "haus", EqualWord, Right},
        RankCase{"EqualWordOfTheRightField", "gehen|to go", "go", EqualWord, Left},
        RankCase{"EqualWordBeforeAnEarlierWordStart", "gogo go|x", "go", EqualWord, Right},
        RankCase{"EqualWordBeatsAFieldStart", "Gold|to go", "go", EqualWord, Left},
        RankCase{"EqualWordEndedByADigitIsNone", "go2|x", "go", FieldStart, Right},
        RankCase{"EqualWordEndedByAnUmlautIsNone", "go\xE4|x", "go", FieldStart, Right},
        RankCase{"InsideAWord", "Reihenhaus|row house", "haus", Anywhere, Right},
        RankCase{"SharpSIsALetter", "Fu\xDFhaus|x", "haus", Anywhere, Right},
        RankCase{"BetterFieldDecides", "Reihenhaus|house", "hous", FieldStart, Left},
        RankCase{"LeftWinsATie", "Hand|hand", "hand", EqualField, Right},
        RankCase{"AcrossTheBar", "Haus|house", "s|h", Anywhere, Right},
        RankCase{"WholeQueryWithBlank", "guten Morgen|good morning", "Guten Morgen", EqualField,
                 Right},
        RankCase{"LaterOccurrenceIsAWordStart", "haushaus haustor|x", "haus", FieldStart, Right},
        RankCase{"LineWithoutBar", "Haus", "haus", EqualField, Left},
        RankCase{"NotInTheLine", "Haus|house", "garden", std::nullopt},
        RankCase{"EmptyQuery", "Haus|house", "", std::nullopt},
        RankCase{"EmptyQueryOnEmptyField", "|house", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// With false as third argument EqualWord is not given: "altes Haus" drops to WordStart and "Haus
// {n}" to FieldStart, while a whole equal field keeps EqualField.
TEST(RankLineWithoutEqualWords, AWordEqualToTheQueryTakesTheRankItHasOtherwise) {
    const struct {
        const char* line;
        ForgivingTier rank;
        Side translation;
    } cases[] = {
        {"altes Haus|old house", ForgivingTier::WordStart, Side::Right},
        {"Haus {n}|house", ForgivingTier::FieldStart, Side::Right},
        {"gehen|to haus", ForgivingTier::WordStart, Side::Left},
        {"Haus|house", ForgivingTier::EqualField, Side::Right},
    };
    for (const auto& c : cases) {
        const auto got = RankLine(FoldForRanking(c.line), FoldForRanking("haus"), false);
        ASSERT_TRUE(got) << c.line;
        EXPECT_EQ(got->rank, c.rank) << c.line;
        EXPECT_EQ(got->translation, c.translation) << c.line;
    }
}

// In "bauhaus haustor" the hit at offset 3 alone would give Anywhere; the one at offset 8 follows
// a blank and raises the rank.
TEST(RankLineWordStart, LaterOccurrenceAfterASeparatorCounts) {
    // The first occurrence lies inside a word, the second starts one.
    const auto got = RankLine(FoldForRanking("Bauhaus haustor|x"), FoldForRanking("haus"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rank, ForgivingTier::WordStart);
}

// The bar has to survive folding, since RankLine sees only the folded line and needs it to tell
// the fields apart.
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
