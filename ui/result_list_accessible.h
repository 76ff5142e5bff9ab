#pragma once

namespace wb {

// Makes assistive technology see every ResultList as a read-only multi-line text: its whole
// text, the caret and the selection, words, rows and lines at an offset, and the box of each
// character on screen and the character at a point. Call before the first question about one.
void InstallResultListAccessible();

}  // namespace wb
