/*
 * Keeps appended lines in one run of bytes beside an ascending index of their starts, which turns
 * places into lines and bytes back into text.
 */
#include "result_text.h"

#include <algorithm>

namespace wb {

void ResultText::appendLine(std::string_view cp1252) {
    // Testing starts_ rather than bytes_ gives an empty first line its separator too: "" then "x"
    // starts lines at 0 and 1.
    if (!starts_.empty()) bytes_.push_back('\n');
    starts_.push_back(static_cast<Position>(bytes_.size()));
    bytes_.append(cp1252.data(), cp1252.size());
}

QString ResultText::text(Position from, Position to) const {
    from = std::clamp<Position>(from, 0, characterCount());
    to = std::clamp<Position>(to, from, characterCount());
    QString shown(static_cast<qsizetype>(to - from), Qt::Uninitialized);
    QChar* out = shown.data();
    for (Position at = from; at < to; ++at) *out++ = shownAt(at);
    // Line breaks are placed from the line starts, not by byte value, so a '\n' byte inside a line
    // keeps its shown form.
    for (std::int64_t line = lineOf(from) + 1; line < lineCount(); ++line) {
        const Position separator = lineStart(line) - 1;
        if (separator >= to) break;
        if (separator >= from) shown[static_cast<qsizetype>(separator - from)] = u'\n';
    }
    // A plain text edit hands out a no-break space as a plain one.
    shown.replace(QChar::Nbsp, u' ');
    return shown;
}

QString ResultText::lineShown(std::int64_t line) const {
    const Position from = lineStart(line);
    QString shown(static_cast<qsizetype>(lineEnd(line) - from), Qt::Uninitialized);
    for (qsizetype i = 0; i < shown.size(); ++i) shown[i] = shownAt(from + i);
    return shown;
}

std::string ResultText::lineBytes(std::int64_t line) const {
    std::string bytes(static_cast<std::size_t>(lineEnd(line) - lineStart(line)), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = byteAt(lineStart(line) + static_cast<Position>(i));
    return bytes;
}

std::int64_t ResultText::lineOf(Position position) const {
    std::int64_t low = 0;
    std::int64_t high = lineCount();
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        if (lineStart(middle) <= position) low = middle;
        else high = middle;
    }
    return low;
}

}  // namespace wb
