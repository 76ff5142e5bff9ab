#pragma once

#include <string_view>

namespace wb {

// The blanks that stand between the words of a source's line: a space or a tab.
[[nodiscard]] inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// `text` without the blanks at its start and its end; empty when it holds nothing else.
[[nodiscard]] inline std::string_view WithoutBlanksAround(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace wb
