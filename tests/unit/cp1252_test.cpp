/*
 * Checks the conversions between Windows-1252 bytes and UTF-8 in both directions. Decoding loses
 * nothing, so all 256 bytes come back; the form meant for showing gives that up for the undefined
 * bytes. Towards Windows-1252 there are two ways: one puts a question mark for what does not fit
 * and counts it, the other refuses the whole text.
 */
#include "cp1252.h"

#include <gtest/gtest.h>

namespace wb {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    Text all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Starts at a wrong value, so the zero below must have been written by the conversion.
    std::size_t replaced = 99;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all), &replaced), all);
    EXPECT_EQ(replaced, 0u);
}

TEST(Cp1252, DecodesTheSpecialBytesAndTheUndefinedOnes) {
    // The five undefined bytes decode to the control characters of the same number, \x81 to
    // U+0081, which is what lets them be encoded again.
    const std::pair<Text, std::string> cases[] = {
        {"\xE4\xF6\xFC\xDF", "äöüß"},
        {"\x80", "€"},
        {"\x9F", "Ÿ"},
        {"\xB4", "´"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"Care for ` \xB4 ^", "Care for ` ´ ^"},
    };
    for (const auto& [cp1252, utf8] : cases) {
        EXPECT_EQ(Cp1252ToUtf8(cp1252), utf8);
        EXPECT_EQ(Utf8ToCp1252(utf8), cp1252);
    }
}

// Shown, each of the five undefined bytes is the replacement character, and every other byte
// reads as it decodes.
TEST(Cp1252, ShownTheUndefinedBytesAreReplacementCharacters) {
    for (const char byte : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        EXPECT_TRUE(IsUndefinedInCp1252(static_cast<unsigned char>(byte)));
        EXPECT_EQ(Cp1252ToShownUtf8(std::string("a") + byte + "b"), "a\uFFFDb") << int(byte);
    }
    // Counted over all bytes, so that a sixth undefined byte would be noticed although the list
    // above names only five.
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (IsUndefinedInCp1252(byte)) {
            ++undefined;
            continue;
        }
        const Text one(1, static_cast<char>(byte));
        EXPECT_EQ(Cp1252ToShownUtf8(one), Cp1252ToUtf8(one)) << b;
    }
    EXPECT_EQ(undefined, 5);
    EXPECT_EQ(Cp1252ToShownUtf8("K\xE4se \x80\x9D"), "K\u00e4se \u20ac\uFFFD");
}

TEST(Cp1252, WhatItCannotHoldBecomesAQuestionMark) {
    // A valid character costs one question mark however many bytes it has: Łódź loses Ł and ź and
    // counts 2. Malformed input costs one for each byte, so the three bytes of the surrogate count
    // 3.
    const struct {
        std::string utf8;
        Text cp1252;
        std::size_t replaced;
    } cases[] = {
        {"Łódź",
         "?\xF3"
         "d?",
         2},
        {"日本", "??", 2},
        {"a😀b", "a?b", 1},
        {"\u0080", "?", 1},  // a C1 control Windows-1252 puts the euro sign on
        {"a\xFF"
         "b",
         "a?b", 1},                  // not UTF-8 at all
        {"\xC3", "?", 1},            // cut off
        {"\xC0\xAF", "??", 2},       // overlong
        {"\xED\xA0\x80", "???", 3},  // a surrogate
    };
    for (const auto& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &replaced), c.cp1252) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }
}

TEST(Cp1252, AnExactConversionRefusesWhatItCannotHold) {
    const struct {
        std::string utf8;
        // No value means refused, which keeps a failure apart from the empty text, the proper
        // result for empty input.
        std::optional<Text> cp1252;
    } cases[] = {
        {"Käse €", "K\xE4se \x80"},
        {"a?b", "a?b"},  // a question mark of its own stays one
        {"", ""},
        {"ł", std::nullopt},
        {"日本", std::nullopt},
        {"α", std::nullopt},
        {"Haus\xFF", std::nullopt},  // not UTF-8
        {"\xC3", std::nullopt},      // cut off
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252Exactly(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace
}  // namespace wb
