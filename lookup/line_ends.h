#pragma once

#include <string.h>  // memrchr

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace wb {

// How the bytes of a word list are cut into lines. A CR ends a line, and an LF right after that
// CR belongs to the same line end; every other LF is a byte of the line's text, so a list whose
// lines end in LF alone is one single line. No line ever holds a CR.
// The reader, the search and the ranked search all cut lines and find the lines of their hits
// with these helpers, so that they cannot disagree about where a line ends. They run for every
// line a search looks at, so they are inline.
inline constexpr char kCarriageReturn = '\r';
inline constexpr char kLineFeed = '\n';
// The line end a writer of word lists puts after every line.
inline constexpr std::string_view kLineEnd = "\r\n";

// The first CR at or after `from`, or npos.
[[nodiscard]] inline std::size_t FindLineEnd(std::string_view text, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    const void* cr = std::memchr(text.data() + from, kCarriageReturn, text.size() - from);
    if (cr == nullptr) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
}

// The last CR at or after `from` and before `to`, or npos.
[[nodiscard]] inline std::size_t FindLastLineEnd(std::string_view text, std::size_t from,
                                                 std::size_t to) {
    if (from >= to) return std::string_view::npos;
    const void* cr = ::memrchr(text.data() + from, kCarriageReturn, to - from);
    if (cr == nullptr) return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
}

// Where the next line starts after the line end whose CR stands at `cr`. An LF beyond the end of
// `text` cannot be seen, so where more data follows, `text` must hold the byte after the CR.
[[nodiscard]] inline std::size_t AfterLineEnd(std::string_view text, std::size_t cr) {
    const std::size_t next = cr + 1;
    return next < text.size() && text[next] == kLineFeed ? next + 1 : next;
}

// Whether the byte at `at` is the LF of a CR LF line end rather than a byte of a line's text.
[[nodiscard]] inline bool IsLineEndLineFeed(std::string_view text, std::size_t at) {
    return at > 0 && text[at] == kLineFeed && text[at - 1] == kCarriageReturn;
}

// One line of a run of whole lines, without its line end, and where the line after it starts
// (the run's size after its last line).
struct LineInRun {
    std::string_view text;
    std::size_t next;
};

// The line that starts at `start`, whose line end is looked for from `scanFrom` on: the bytes
// from `start` up to there are known to hold no CR.
[[nodiscard]] inline LineInRun LineFrom(std::string_view lines, std::size_t start,
                                        std::size_t scanFrom) {
    const std::size_t cr = FindLineEnd(lines, scanFrom);
    if (cr == std::string_view::npos) return {lines.substr(start), lines.size()};
    return {lines.substr(start, cr - start), AfterLineEnd(lines, cr)};
}

// The line that starts at `start`.
[[nodiscard]] inline LineInRun LineAt(std::string_view lines, std::size_t start) {
    return LineFrom(lines, start, start);
}

// Hands `line` to `onLine`; whether the walk over the lines goes on: an `onLine` that returns
// void always lets it, one that returns bool stops it with false.
template <class OnLine>
[[nodiscard]] inline bool HandLine(OnLine& onLine, std::string_view line) {
    if constexpr (std::is_void_v<std::invoke_result_t<OnLine&, std::string_view>>) {
        onLine(line);
        return true;
    } else {
        return static_cast<bool>(onLine(line));
    }
}

// Hands every line of a run of whole lines, without its line end, to `onLine`, in order, until
// it answers false (see HandLine). False when it stopped the walk.
template <class OnLine>
bool ForEachLine(std::string_view lines, OnLine&& onLine) {
    for (std::size_t start = 0; start < lines.size();) {
        const LineInRun line = LineAt(lines, start);
        start = line.next;
        if (!HandLine(onLine, line.text)) return false;
    }
    return true;
}

// The line that holds the byte at `at`, given that a line starts at `lineStart`, at or before
// `at`. That byte must be no LF of a CR LF line end, which belongs to no line.
[[nodiscard]] inline LineInRun LineHolding(std::string_view lines, std::size_t lineStart,
                                           std::size_t at) {
    const std::size_t cr = FindLastLineEnd(lines, lineStart, at);
    return LineFrom(lines, cr == std::string_view::npos ? lineStart : AfterLineEnd(lines, cr), at);
}

// Hands every line of a run of whole lines that holds a hit of `finder` to `onLine`, without
// its line end, in order and each line once, however many hits it holds. The finder's
// find(text, from) gives the first hit at or after `from`, or npos; what it looks for holds no
// CR, so that a hit lies inside one line. Only lines with a hit are looked at. `onLine` may stop
// the walk as in ForEachLine; false when it did.
template <class Finder, class OnLine>
bool ForEachLineWithHit(std::string_view lines, const Finder& finder, OnLine&& onLine) {
    std::size_t position = 0;  // always the start of a line
    while (position < lines.size()) {
        std::size_t hit = finder.find(lines, position);
        // The LF of a CR LF line end belongs to no line, so a hit there is none.
        while (hit != std::string_view::npos && IsLineEndLineFeed(lines, hit))
            hit = finder.find(lines, hit + 1);
        if (hit == std::string_view::npos) return true;
        const LineInRun line = LineHolding(lines, position, hit);
        position = line.next;
        if (!HandLine(onLine, line.text)) return false;
    }
    return true;
}

}  // namespace wb
