#pragma once

#include <QChar>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "chunked_vector.h"
#include "shown_line.h"

namespace wb {

// A place, or a count of rows, as Qt's text events and scroll bars take it: in an int, the
// nearest one where it does not fit.
inline int ClampedToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The text of the result list: lines only ever appended, kept once as their Windows-1252 bytes
// joined by separators, plus where each line starts. Every byte shows as exactly one character
// (ShownCharacter), so a place in the text is a byte offset: line n starts at lineStart(n), and
// the separator before it, at lineStart(n) - 1, reads as "\n".
class ResultText {
public:
    using Position = std::int64_t;

    void appendLine(std::string_view cp1252);

    std::int64_t lineCount() const { return static_cast<std::int64_t>(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }
    Position characterCount() const { return static_cast<Position>(bytes_.size()); }
    char byteAt(Position at) const { return bytes_[static_cast<std::size_t>(at)]; }
    // The character the byte at `at` shows as; a separator shows as the control picture of LF.
    QChar shownAt(Position at) const {
        return ShownCharacter(static_cast<unsigned char>(byteAt(at)));
    }

    // The text from `from` to `to`, both clamped into the text, separators as "\n" and a
    // no-break space as a plain one, as a plain text edit hands out its text.
    QString text(Position from, Position to) const;
    // A line without its separator, as text() gives it; as shown on screen (a no-break space
    // kept); and as its bytes.
    QString lineText(std::int64_t line) const { return text(lineStart(line), lineEnd(line)); }
    QString lineShown(std::int64_t line) const;
    std::string lineBytes(std::int64_t line) const;

    Position lineStart(std::int64_t line) const { return starts_[static_cast<std::size_t>(line)]; }
    // Where a line's separator, or for the last line the text, begins.
    Position lineEnd(std::int64_t line) const {
        return line + 1 < lineCount() ? lineStart(line + 1) - 1 : characterCount();
    }
    // The line that holds `position`: the last one that starts at or before it (a separator
    // belongs to the line it ends; a place before the text to the first line).
    std::int64_t lineOf(Position position) const;

private:
    ChunkedVector<char> bytes_;       // the lines, joined by '\n'
    ChunkedVector<Position> starts_;  // where each line starts in bytes_
};

}  // namespace wb
