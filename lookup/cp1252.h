#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text.h"

namespace wb {

// Every byte decodes: the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 controls of the same number, so that every byte round-trips.
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view text);

// The five bytes Windows-1252 leaves undefined hold no character: shown as C1 controls they
// would be invisible, or blanks that look like text. Where a line is shown, in the window and
// in the desktop search alike, each becomes U+FFFD, the replacement character, the usual mark
// of a byte its character set has no character for.
inline constexpr char32_t kUndefinedByteShownAs = 0xFFFD;
[[nodiscard]] bool IsUndefinedInCp1252(unsigned char byte);

// As Cp1252ToUtf8, but for showing: the undefined bytes become kUndefinedByteShownAs, so the
// text does not round-trip. Every other byte decodes as there.
[[nodiscard]] std::string Cp1252ToShownUtf8(std::string_view text);

// A character Windows-1252 cannot hold, and every byte of malformed UTF-8, becomes "?".
// `replaced`, when given, receives how many were replaced.
[[nodiscard]] Text Utf8ToCp1252(std::string_view utf8, std::size_t* replaced = nullptr);

// The same without replacing: nothing when the text holds a character Windows-1252 cannot
// hold, or is not UTF-8. No line of a word list can hold such a character, so a query that
// holds one matches nothing, whatever the options; it must not be searched as "?".
[[nodiscard]] std::optional<Text> Utf8ToCp1252Exactly(std::string_view utf8);

}  // namespace wb
