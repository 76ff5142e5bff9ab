// The desktop search's ranking of a line alone, and the texts that find the lines it ranks.
#include "forgiving_line_ranker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forgiving_fold.h"
#include "substring_finder.h"

namespace wb {
namespace {

struct NeedleCase {
    std::string folded;
    std::vector<std::string> needles;
};

TEST(NeedlesFor, EachRunOfSTakesEveryLengthTheListMayWriteItIn) {
    const std::string manyS(40, 's');
    const NeedleCase cases[] = {
        // Inside, "ss" is ß or ss: one byte or two.
        {"strasse", {"strase", "strasse"}},
        {"wasserspass", {"waserspas", "wasserspas"}},
        // At an end, the fewest: "haus" finds Hauß too, "sen" Straß"en.
        {"hauses", {"hauses"}},
        {"sen", {"sen"}},
        {"ssen", {"sen"}},
        {"sss", {"ss"}},
        {"s", {"s"}},
        {"living room", {"living room"}},
        {"", {}},
        // Forty "s" have more lengths than are worth searching for: the longest part without.
        {"ab " + manyS + " abc", {" abc"}},
    };
    for (const NeedleCase& c : cases) EXPECT_EQ(NeedlesFor(c.folded), c.needles) << c.folded;
}

// Every text that the fold of a line holds is found in the line by one of its needles, for
// every line of a few bytes that the fold writes differently (ß, S, a hyphen) or alike.
TEST(NeedlesFor, NoLineWhoseFoldHoldsTheTextIsMissed) {
    const auto sweep = [](std::string_view alphabet, std::size_t longest) {
        std::vector<std::string> lines{""};
        for (std::size_t from = 0; from < lines.size(); ++from) {
            if (lines[from].size() == longest) continue;
            for (const char byte : alphabet) lines.push_back(lines[from] + byte);
        }
        std::size_t missed = 0;
        for (const std::string& line : lines) {
            const Text folded = ForgivingFold(line);
            for (std::size_t at = 0; at < folded.size(); ++at) {
                for (std::size_t size = 1; at + size <= folded.size(); ++size) {
                    const std::string_view text = std::string_view(folded).substr(at, size);
                    const std::vector<Text> needles = NeedlesFor(text);
                    const bool found =
                        std::any_of(needles.begin(), needles.end(), [&](const Text& needle) {
                            return SubstringFinder(needle, NeedleFold()).find(line, 0) !=
                                   std::string_view::npos;
                        });
                    if (!found && ++missed <= 5)
                        ADD_FAILURE() << "\"" << text << "\" not found in \"" << line << "\"";
                }
            }
        }
        EXPECT_EQ(missed, 0u);
    };
    sweep(
        "sS\xDF"
        "a- ",
        4);
    // Runs of "s" long enough for the longest part without them.
    sweep("as\xDF", 6);
    // The longest part without "s" is found wherever the runs stand as ß.
    const Text line = "ab " + std::string(20, '\xDF') + " abc";
    for (const Text& needle : NeedlesFor(ForgivingFold(line)))
        EXPECT_NE(SubstringFinder(needle, NeedleFold()).find(line, 0), std::string_view::npos);
}

struct RankCase {
    const char* line;
    std::optional<ForgivingTier> tier;
    Side translation = Side::Right;
};

TEST(ForgivingLineRanker, RanksAsTheIndexDoes) {
    // "Hauses" with the base form "haus"; the spellings as SpellingVariants gives them.
    ForgivingLineRanker ranker(SpellingVariants("Hauses"), {"haus"});
    const RankCase cases[] = {
        {"HAUSES|of the house", ForgivingTier::EqualField},
        {"Haus|house", ForgivingTier::EqualBaseForm},
        {"house|Haus", ForgivingTier::EqualBaseForm, Side::Left},
        {"Herr des Hauses|host", ForgivingTier::EqualWord},
        {"altes Haus-Boot|x", ForgivingTier::EqualWord},
        {"Hausesel|x", ForgivingTier::FieldStart},
        {"alte Hausesel|x", ForgivingTier::WordStart},
        {"Gasthauses|x", ForgivingTier::Anywhere},
        // A base form counts only whole: as a field or a word.
        {"Hausboot|x", std::nullopt},
        // Not across the "|": each field alone.
        {"Hau|ses", std::nullopt},
        // Both fields alike: the left is where it was found.
        {"Hauses|Hauses", ForgivingTier::EqualField},
        // The better field counts.
        {"Gasthauses|Haus", ForgivingTier::EqualBaseForm, Side::Left},
    };
    for (const RankCase& c : cases) {
        const std::optional<LineRank> got = ranker.rank(c.line, true);
        ASSERT_EQ(got.has_value(), c.tier.has_value()) << c.line;
        if (!got) continue;
        EXPECT_EQ(got->rank, *c.tier) << c.line;
        EXPECT_EQ(got->translation, c.translation) << c.line;
    }
    // Without the tier of equal words, a word equal to the query ranks as it would otherwise.
    EXPECT_EQ(ranker.rank("Herr des Hauses|host", false)->rank, ForgivingTier::WordStart);
    EXPECT_FALSE(ranker.rank("altes Haus|x", false).has_value());
}

TEST(ForgivingLineRanker, AWordBeginsWhereALetterFollowsAnythingElseOrItsFieldBegins) {
    // A query that begins with a byte that is no letter begins a word only at a field's start.
    ForgivingLineRanker ranker({"(haus"}, {});
    EXPECT_EQ(ranker.rank("(Haus)|x", true)->rank, ForgivingTier::EqualWord);
    EXPECT_EQ(ranker.rank("Bau (Haus)|x", true)->rank, ForgivingTier::Anywhere);
    ForgivingLineRanker blank({"to go"}, {});
    EXPECT_EQ(blank.rank("x|to-go", true)->rank, ForgivingTier::EqualField);
    EXPECT_EQ(blank.rank("x|not to go", true)->rank, ForgivingTier::EqualWord);
}

TEST(ForgivingLineRanker, NeedsOnlyTheShortestTexts) {
    // "to go" holds "go"; "went" holds neither.
    ForgivingLineRanker ranker({"went"}, {"go", "to go"});
    EXPECT_EQ(ranker.needles(), (std::vector<std::string>{"go", "went"}));
    // Texts that share four bytes or more are found by what they share.
    EXPECT_EQ(ForgivingLineRanker(SpellingVariants("M\xE4"
                                                   "dchen"),
                                  {})
                  .needles(),
              (std::vector<std::string>{"dchen"}));
    // "schluessel", "schluesel", "schlussel", "schlusel".
    EXPECT_EQ(ForgivingLineRanker(SpellingVariants("Schl\xFCssel"), {}).needles(),
              (std::vector<std::string>{"schlu"}));
    EXPECT_EQ(ForgivingLineRanker(SpellingVariants("Hauses"), {"haus"}).needles(),
              (std::vector<std::string>{"haus"}));
    EXPECT_EQ(ForgivingLineRanker(SpellingVariants("Strasse"), {}).needles(),
              (std::vector<std::string>{"stras"}));
}

}  // namespace
}  // namespace wb
