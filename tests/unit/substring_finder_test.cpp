#include "substring_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace wb {
namespace {

using Instructions = SubstringFinder::Instructions;

// Every place of the query, found by comparing at each place in turn.
std::size_t NaiveFind(std::string_view text, const Text& query, const ByteMap& map,
                      std::size_t from) {
    if (query.empty()) return std::string_view::npos;
    for (std::size_t at = from; at + query.size() <= text.size(); ++at) {
        bool equal = true;
        for (std::size_t i = 0; i < query.size() && equal; ++i)
            equal = map(static_cast<unsigned char>(text[at + i])) ==
                    static_cast<unsigned char>(query[i]);
        if (equal) return at;
    }
    return std::string_view::npos;
}

TEST(SubstringFinder, EveryKernelFindsWhatComparingAtEachPlaceFinds) {
    const ByteMap lower = ByteMap::LowerCase();
    const ByteMap accents = ByteMap::Accents();
    const ByteMap maps[] = {ByteMap::Identity(), lower, accents, ByteMap::Compose(lower, accents)};
    const std::string alphabet = "aAeE\xC4\xE4\xC9\xE9\xC0\xE0hH|\r\n ";
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        // Texts longer than one or two vector widths, so that hits land in the vector loop,
        // across its rounds and in the scalar tail.
        std::string text(random() % 150, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        const ByteMap& map = maps[round % 4];
        Text query(1 + random() % 5, ' ');
        for (char& c : query) c = static_cast<char>(map(static_cast<unsigned char>(alphabet[random() % alphabet.size()])));
        const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        const std::size_t expected = NaiveFind(text, query, map, from);
        for (const Instructions instructions :
             {Instructions::Best, Instructions::Sse2, Instructions::None}) {
            const SubstringFinder finder(query, map, instructions);
            ASSERT_EQ(finder.find(text, from), expected)
                << ::testing::PrintToString(text) << " / " << ::testing::PrintToString(query)
                << " from " << from << ", map " << round % 4 << ", kernel "
                << static_cast<int>(instructions);
        }
    }
}

TEST(SubstringFinder, AQueryByteNoTextByteMapsToIsNeverFound) {
    // Lowered text holds no capital letter, so a capital in the query can never match.
    const SubstringFinder finder("Haus", ByteMap::LowerCase());
    EXPECT_EQ(finder.find("Haus haus HAUS", 0), std::string_view::npos);
    EXPECT_EQ(SubstringFinder("", ByteMap::Identity()).find("abc", 0), std::string_view::npos);
}

}  // namespace
}  // namespace wb
