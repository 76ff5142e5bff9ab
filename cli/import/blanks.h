#pragma once

namespace wb {

// The blanks that stand between the words of a source's line: a space or a tab.
[[nodiscard]] inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace wb
