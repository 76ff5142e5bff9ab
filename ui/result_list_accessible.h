#pragma once

#include <cstdint>

namespace wb {

// The most characters one answer to assistive technology holds. A screen reader asks over
// D-Bus, whose messages carry at most 128 MiB; a shown character takes at most three bytes of
// UTF-8, so 16 Mi characters (48 MiB) leave room to spare. A longer text is cut at its end:
// the answer begins where it was asked to and says where it ends, so that a reader of the
// whole text of a list of millions of lines hears its first 16 Mi characters, and the window
// stays on the accessibility bus. The list's own text, copy and selection are not cut.
inline constexpr std::int64_t kMaxAccessibleCharacters = std::int64_t{1} << 24;

// Makes assistive technology see every ResultList as a read-only multi-line text: its whole
// text, the caret and the selection, words, rows and lines at an offset, and the box of each
// character on screen and the character at a point. Call before the first question about one.
void InstallResultListAccessible();

}  // namespace wb
