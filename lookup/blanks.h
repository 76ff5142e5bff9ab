#pragma once

#include <cstring>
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

// Where `separator` first stands in `text` at or after `from`, or npos: as text.find, but it
// looks for the separator's first byte that is no space (" | " is found by its "|"), which a
// source's lines hold far more rarely than a space. An empty separator or one of spaces
// alone is looked for as text.find does.
[[nodiscard]] inline std::size_t FindSeparator(std::string_view text, std::string_view separator,
                                               std::size_t from = 0) {
    const std::size_t pivot = separator.find_first_not_of(' ');
    if (pivot == std::string_view::npos) return text.find(separator, from);
    if (from > text.size() || text.size() - from < separator.size()) return std::string_view::npos;
    const char* const begin = text.data();
    const char* const last = begin + (text.size() - separator.size()) + pivot;  // last pivot
    for (const char* at = begin + from + pivot; at <= last;) {
        const auto* hit = static_cast<const char*>(
            std::memchr(at, separator[pivot], static_cast<std::size_t>(last - at) + 1));
        if (hit == nullptr) break;
        const auto start = static_cast<std::size_t>(hit - begin) - pivot;
        if (text.compare(start, separator.size(), separator) == 0) return start;
        at = hit + 1;
    }
    return std::string_view::npos;
}

}  // namespace wb
