#pragma once

#include <array>
#include <string_view>

namespace wb {

namespace detail {
// Letters and digits of Windows-1252.
constexpr bool IsLetterOrDigit(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z'))
        return true;
    // One row of the table for each group of letters, with the letters beside it.
    // clang-format off
    switch (byte) {
        case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:  // Š Œ Ž š œ ž Ÿ
        case 0xAA: case 0xB5: case 0xBA:                                              // ª µ º
            return true;
        case 0xD7: case 0xF7:  // × ÷
            return false;
        default:
            return byte >= 0xC0;
    }
    // clang-format on
}
}  // namespace detail

// The letters and digits by byte, made when compiling, so that tables made from it when the
// program starts never see it empty.
inline constexpr std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = detail::IsLetterOrDigit(static_cast<unsigned char>(byte));
    return table;
}();

// Letters and digits of Windows-1252; every other byte separates words. Looked at for every
// byte an index is built from, so inline.
[[nodiscard]] inline bool IsWordByte(unsigned char byte) { return kWordBytes[byte]; }

// Not empty, and letters and digits only.
[[nodiscard]] bool IsOneWord(std::string_view text);

}  // namespace wb
