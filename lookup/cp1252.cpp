/*
 * Converts between Windows-1252 bytes and UTF-8. Both decoders run the same loop, Decode, and
 * differ only in the byte-to-code-point function they hand it. The encoder goes the other way:
 * DecodeUtf8 takes one sequence, ByteOf finds its byte, and a failure of either becomes a counted
 * "?". The exact variant runs that encoder and drops the result when the count is above zero.
 */
#include "cp1252.h"

#include <array>

namespace wb {

namespace {
// Code points of the bytes 0x80 to 0x9F.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// Three bytes are the longest form needed: the largest code point Decode passes on is 0xFFFD,
// which is below 0x10000.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // The euro sign, 0x20AC: 0xE0 | 0x2 gives E2, then the middle six bits give 82 and the low
        // six AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The byte for a code point, or -1 when Windows-1252 has none.
int ByteOf(char32_t c) {
    // 0x80 to 0x9F must go through the table, not be cast: U+0081 is found there at index 1 and
    // gives 0x81, but U+0080 is not in it and gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

template <class CodePointOfByte>
std::string Decode(std::string_view text, CodePointOfByte codePoint) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char byte : text) AppendUtf8(codePoint(static_cast<unsigned char>(byte)), out);
    return out;
}

// Decodes one well-formed UTF-8 sequence at `at`; its length, or 0 when malformed.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& c) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, c = lead & 0x07;
    } else {
        return 0;
    }
    // Keeps s[at + i] below inside the view when the text ends in the middle of a sequence.
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // The bit patterns alone let through overlong forms, surrogates and values past the last code
    // point: E0 80 80 yields 0, below the minimum 0x800, and F4 90 80 80 yields 0x110000.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}
}  // namespace

std::string Cp1252ToUtf8(std::string_view text) { return Decode(text, CodePointOf); }

bool IsUndefinedInCp1252(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

std::string Cp1252ToShownUtf8(std::string_view text) {
    return Decode(text, [](unsigned char byte) {
        return IsUndefinedInCp1252(byte) ? kUndefinedByteShownAs : CodePointOf(byte);
    });
}

Text Utf8ToCp1252(std::string_view utf8, std::size_t* replaced) {
    Text out;
    out.reserve(utf8.size());
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(utf8, at, c);
        // `c` may hold a half-built value after a failure, so it is looked up only when the length
        // is not 0.
        const int byte = length == 0 ? -1 : ByteOf(c);
        if (byte < 0) {
            out += '?';
            ++count;
        } else {
            out += static_cast<char>(byte);
        }
        at += length == 0 ? 1 : length;
    }
    if (replaced != nullptr) *replaced = count;
    return out;
}

std::optional<Text> Utf8ToCp1252Exactly(std::string_view utf8) {
    std::size_t replaced = 0;
    Text text = Utf8ToCp1252(utf8, &replaced);
    // The count decides, not a search for "?", which the text may rightly contain.
    if (replaced > 0) return std::nullopt;
    return text;
}

}  // namespace wb
