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

constexpr Instructions kEveryKernel[] = {Instructions::Best, Instructions::Sse2,
                                         Instructions::None};

// Whether every kernel finds the place that comparing at each place finds.
::testing::AssertionResult EveryKernelFinds(std::string_view text, const Text& query,
                                            const ByteMap& map, std::size_t from, int mapNumber) {
    const std::size_t expected = NaiveFind(text, query, map, from);
    for (const Instructions instructions : kEveryKernel) {
        const std::size_t found = SubstringFinder(query, map, instructions).find(text, from);
        if (found != expected)
            return ::testing::AssertionFailure()
                   << "found " << found << " instead of " << expected << " in "
                   << ::testing::PrintToString(text) << " / " << ::testing::PrintToString(query)
                   << " from " << from << ", map " << mapNumber << ", kernel "
                   << static_cast<int>(instructions);
    }
    return ::testing::AssertionSuccess();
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
        for (char& c : query)
            c = static_cast<char>(
                map(static_cast<unsigned char>(alphabet[random() % alphabet.size()])));
        const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        ASSERT_TRUE(EveryKernelFinds(text, query, map, from, round % 4));
    }
}

// Texts and queries of two or three letters, periodic more often than not: the cases where the
// vector filter lets almost every place through and the search goes over to Two-Way.
TEST(SubstringFinder, FindsWhatComparingAtEachPlaceFindsInRepetitiveTexts) {
    const ByteMap lower = ByteMap::LowerCase();
    const ByteMap maps[] = {ByteMap::Identity(), lower};
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        const std::string alphabet = round % 3 == 0 ? "abA" : "ab";
        // A repeated piece with a few bytes changed.
        std::string piece(1 + random() % 6, 'a');
        for (char& c : piece) c = alphabet[random() % alphabet.size()];
        std::string text;
        const std::size_t length = random() % 3000;
        while (text.size() < length) text += piece;
        for (int flips = random() % 4; flips > 0 && !text.empty(); --flips)
            text[random() % text.size()] = alphabet[random() % alphabet.size()];
        const ByteMap& map = maps[round % 2];
        Text query;
        const std::size_t queryLength = 1 + random() % 60;
        while (query.size() < queryLength) query += piece;
        query.resize(queryLength);
        if (random() % 2 == 0) query[random() % query.size()] = alphabet[random() % 2];
        for (char& c : query) c = static_cast<char>(map(static_cast<unsigned char>(c)));
        const std::size_t from = text.empty() ? 0 : random() % (text.size() / 4 + 1);
        ASSERT_TRUE(EveryKernelFinds(text, query, map, from, round % 2));
    }
}

TEST(SubstringFinder, ComparesEachTextByteABoundedNumberOfTimes) {
    struct Case {
        const char* name;
        std::string text;
        Text query;
        ByteMap map;
    };
    const auto repeat = [](std::string_view piece, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += piece;
        return out;
    };
    constexpr std::size_t kSize = 256 * 1024;
    const Case cases[] = {
        {"late mismatch", repeat("ab", kSize / 2), repeat("ab", 2000).append("b"),
         ByteMap::Identity()},
        {"short late mismatch", repeat("ab", kSize / 2), repeat("ab", 20).append("b"),
         ByteMap::Identity()},
        {"one odd byte first", repeat("a", kSize), repeat("a", 3000).insert(0, 1, 'b'),
         ByteMap::Identity()},
        {"one odd byte last", repeat("a", kSize), repeat("a", 3000).append("b"),
         ByteMap::Identity()},
        {"through the case map", repeat("aB", kSize / 2), repeat("ab", 1000).append("b"),
         ByteMap::LowerCase()},
    };
    for (const Case& c : cases) {
        for (const Instructions instructions : kEveryKernel) {
            const SubstringFinder finder(c.query, c.map, instructions);
            EXPECT_EQ(finder.find(c.text, 0), std::string_view::npos) << c.name;
            // Comparing every candidate in full would cost about half the query's length per
            // text byte here.
            EXPECT_LE(finder.bytesCompared(), 2 * c.text.size())
                << c.name << ", kernel " << static_cast<int>(instructions);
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
