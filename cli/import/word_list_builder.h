#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text.h"

namespace wb {

// Collects the cleaned pairs of an import and writes them as word-list lines "Left|Right" in
// Windows-1252, each ended by CR LF: every pair once, in the order the caller ranks them.
class WordListBuilder {
public:
    enum class Added { New, Duplicate, Empty, NotInWindows1252, BreaksLine };

    // Takes two UTF-8 fields. A pair with a character Windows-1252 cannot hold or malformed
    // UTF-8 is left out (NotInWindows1252), and so is one with a byte that would break its
    // line: a CR, LF, Ctrl-Z or NUL, or a "|" in the left field (BreaksLine). A "?" or a broken
    // line in the word list would be a wrong word. A pair with an empty field is not added
    // either (Empty). The Dutch "ij" ligature, the Unicode hyphens and the narrow no-break
    // space are spelled with the letters, the hyphen-minus and the blank Windows-1252 has.
    Added add(std::string_view left, std::string_view right);

    // The line of a pair as add() makes it, apart from the builder, so that many threads can
    // make the lines that one adds: appended to `into` when it is New, `into` left as it was
    // otherwise, with the reason. Safe to call from any thread.
    static Added MakeLine(std::string_view left, std::string_view right, Text& into);
    // The hash addLine wants of a line.
    static std::uint32_t HashOf(std::string_view line);
    // Adds a line MakeLine made, given with its HashOf: New, or Duplicate when it is there.
    Added addLine(std::string_view line, std::uint32_t hash);
    // Asks the memory for where addLine looks a line of this hash up first, so that adding
    // the lines of many pairs waits for the memory less.
    void prefetch(std::uint32_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }

    // Makes room for about `lines` lines of `bytes` bytes in all at once, so that adding them
    // neither copies what is there nor looks it up anew as the room grows. Only a guess:
    // more grow as before.
    void reserve(std::size_t lines, std::size_t bytes);

    // The lines, numbered from 0 in the order their pairs first came.
    std::size_t size() const { return lines_.size(); }
    std::uint32_t length(std::size_t line) const { return lines_[line].length; }
    // The bytes of line `line` (numbered as above), without its line end.
    std::string_view line(std::size_t line) const { return text(lines_[line]); }
    // The bytes of all lines, without their line ends.
    std::size_t bytes() const { return bytes_.size(); }

    // Appends the lines to `out`, ordered by `keys` (one per line, by number), the lowest
    // first; lines of equal keys in the order their pairs first came. Sorted and written on
    // `threads` threads, the calling one among them.
    void write(Text& out, std::vector<std::uint64_t> keys, std::size_t threads = 1) const;

private:
    struct Line {
        std::size_t offset;  // in bytes_
        std::uint32_t length;
    };
    // The hash beside the line's number, so that a look-up reads no line of another hash.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t line = kNoLine;
    };
    static constexpr std::uint32_t kNoLine = UINT32_MAX;

    std::string_view text(const Line& line) const {
        return {bytes_.data() + line.offset, line.length};
    }
    void grow();

    Text bytes_;               // the lines one after another, without line ends
    std::vector<Line> lines_;  // in the order the pairs came
    std::vector<Slot> slots_;  // open addressing over lines_, a power of two long
    Text made_;                // the line add() made last
};

}  // namespace wb
