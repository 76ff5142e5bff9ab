#include "folding.h"

#include <gtest/gtest.h>

#include <string>

namespace wb {
namespace {

using namespace std::string_literals;

struct FoldCase {
    Text input;
    Text folded;
    Text lowered;
};

void PrintTo(const FoldCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.input); }

class FoldingCases : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldingCases, FoldAccentsAndLowerAscii) {
    const FoldCase& c = GetParam();
    EXPECT_EQ(FoldAccents(c.input), c.folded);
    EXPECT_EQ(LowerAscii(c.input), c.lowered);
}

// One case a row. A hex escape runs on over every hex digit after it, so "Stra\xDF" "e" is two
// literals, and the formatter would give each a line of its own.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Samples, FoldingCases,
    ::testing::Values(FoldCase{"", "", ""},
                      FoldCase{"\xC4rger", "Arger", "\xC4rger"},                   // Ärger
                      FoldCase{"Stra\xDF" "e", "Stra\xDF" "e", "stra\xDF" "e"},    // ß stays
                      FoldCase{"\xDD\xFD", "Y\xFD", "\xDD\xFD"},                   // Ý folds, ý not
                      FoldCase{"\x9F\xFF", "\x9Fy", "\x9F\xFF"},                   // Ÿ not, ÿ folds
                      FoldCase{"\xD5\xF5", "\xD5\xF5", "\xD5\xF5"},                // Õõ missing
                      FoldCase{"\xC4" "BC", "ABC", "\xC4" "bc"},
                      FoldCase{"\xC9" "a\0\xC9" "a"s, "Ea\0Ea"s, "\xC9" "a\0\xC9" "a"s},
                      FoldCase{"AB\0CD"s, "AB\0CD"s, "ab\0cd"s},
                      FoldCase{"@[`{", "@[`{", "@[`{"}));  // the neighbours of A-Z and a-z
// clang-format on

TEST(Folding, TheTablePairsEveryAccentedLetterWithItsPlainOne) {
    ASSERT_EQ(AccentedLetters.size(), 44u);
    ASSERT_EQ(PlainLetters.size(), 44u);
    EXPECT_EQ(FoldAccents(Text(AccentedLetters)), Text(PlainLetters));
}

TEST(Folding, EveryOtherByteIsLeftAlone) {
    for (int b = 0; b < 256; ++b) {
        const Text byte(1, static_cast<char>(b));
        const bool accented = AccentedLetters.find(byte[0]) != std::string_view::npos;
        if (!accented) {
            EXPECT_EQ(FoldAccents(byte), byte) << "byte " << b;
        }
        const bool upper = b >= 'A' && b <= 'Z';
        EXPECT_EQ(LowerAscii(byte), Text(1, static_cast<char>(upper ? b + 0x20 : b))) << b;
    }
}

TEST(Folding, TheOrderOfTheTwoMattersForUpperCaseAccentedLetters) {
    EXPECT_EQ(LowerAscii(FoldAccents("\xC4rger")), "arger");
    EXPECT_EQ(FoldAccents(LowerAscii("\xC4rger")), "Arger");
    const ByteMap lowerThenFold = ByteMap::Compose(ByteMap::LowerCase(), ByteMap::Accents());
    EXPECT_EQ(lowerThenFold(0xC4), 'A');
    EXPECT_EQ(lowerThenFold('B'), 'b');
}

}  // namespace
}  // namespace wb
