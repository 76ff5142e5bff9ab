/*
 * Wraps lines of text into rows and translates between text positions, rows and points in the
 * view. Byte widths measured in setFont give each line an estimated row count; lineLayout wraps a
 * line when a question first needs it, caches the result and puts the true count in rows_. Places
 * near the top row come from measured line heights, and those further off from row counts times
 * the font's row height. Since measuring can correct counts, a const question may call
 * rowsCorrected_.
 */
#include "result_layout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace wb {

namespace {

// Laid-out lines kept; the view shows a dozen or so.
constexpr std::size_t kMaxLayouts = 512;

}  // namespace

ResultLayout::ResultLayout(const ResultText& text, const QWidget& device)
    : text_(text), device_(device) {}

// Call it once for each new line, in order: rows_ knows a line only by its place in the sequence.
void ResultLayout::lineAppended(std::string_view cp1252) { rows_.append(estimatedRows(cp1252)); }

void ResultLayout::setFont(const QFont& font) {
    font_ = font;
    QTextLayout probe(QStringLiteral("X"), font_, &device_);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    // Leading is included here as in lineLayout, so that counted rows are as high as laid-out rows
    // in this font.
    line.setLeadingIncluded(true);
    probe.endLayout();
    rowHeight_ = std::max<qreal>(1, line.height());
    const QFontMetricsF metrics(font_, &device_);
    // A tab counts as a full 80 pixels, though laid out it reaches only to the next stop, so tabs
    // can make the estimate too wide.
    for (int b = 0; b < 256; ++b)
        advances_[static_cast<std::size_t>(b)] =
            b == '\t' ? kTabStop
                      : metrics.horizontalAdvance(ShownCharacter(static_cast<unsigned char>(b)));
    // Last, because the estimates need the new advances.
    relayoutAll();
}

bool ResultLayout::followWidth() {
    // laidOutWidth_ starts at -1 and lineWidth() is at least 1, so the first call lays out unless
    // setFont already has.
    if (lineWidth() == laidOutWidth_) return false;
    relayoutAll();
    return true;
}

qreal ResultLayout::lineWidth() const { return std::max<qreal>(1, device_.width() - 2 * kMargin); }

// A text 1000 wide in rows of 400 counts ceil(2.5) = 3 rows; an empty line still counts one.
int ResultLayout::estimatedRows(std::string_view cp1252) const {
    qreal width = 0;
    for (const char byte : cp1252) width += advances_[static_cast<unsigned char>(byte)];
    // Words that do not fit push more onto the next row than the sum shows; the layout knows.
    if (width <= lineWidth()) return 1;
    return static_cast<int>(std::ceil(width / lineWidth()));
}

// Goes back to estimates for all lines, dropping true counts found earlier, and does not call
// rowsCorrected_. It reads the whole text once.
void ResultLayout::relayoutAll() {
    layouts_.clear();
    laidOutWidth_ = lineWidth();
    LineRows rows;
    for (std::int64_t line = 0; line < text_.lineCount(); ++line)
        rows.append(estimatedRows(text_.lineBytes(line)));
    rows_ = std::move(rows);
}

ResultLayout::Layout ResultLayout::lineLayout(std::int64_t line) const {
    if (const auto found = layouts_.find(line); found != layouts_.end()) return found->second;
    // Dropping the whole cache is harmless to callers that hold a Layout: the shared pointer keeps
    // theirs alive.
    if (layouts_.size() >= kMaxLayouts) layouts_.clear();
    // Lines are broken between words where they can be and anywhere where they cannot.
    auto made = std::make_shared<QTextLayout>(text_.lineShown(line), font_, &device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(kTabStop);
    made->setTextOption(option);
    made->setCacheEnabled(true);
    made->beginLayout();
    qreal y = 0;
    for (QTextLine row = made->createLine(); row.isValid(); row = made->createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(lineWidth());
        // The margin is part of each row's x, so x values from the view go to the row unchanged; y
        // counts from the line's own top.
        row.setPosition(QPointF(kMargin, y));
        y += row.height();
    }
    made->endLayout();
    const int rows = std::max(1, made->lineCount());
    if (rows_.rowsOf(line) != rows) {
        // Set before telling: if the callback asks for this line again, the counts already agree
        // and it is not called a second time.
        rows_.set(line, rows);
        if (rowsCorrected_) rowsCorrected_();
    }
    layouts_.emplace(line, made);
    return made;
}

// The true count, laying the line out if need be, whereas rows_.rowsOf may still give the
// estimate.
int ResultLayout::rowsOf(std::int64_t line) const {
    return std::max(1, lineLayout(line)->lineCount());
}

qreal ResultLayout::lineHeight(std::int64_t line) const {
    return lineLayout(line)->boundingRect().bottom();
}

ResultLayout::Row ResultLayout::rowNumbered(std::int64_t row) const {
    // The place may rest on an estimate that laying out the line then corrects: with 3 rows
    // estimated and 2 true, row 2 within the line becomes row 1.
    const LineRows::Place place = rows_.find(std::max<std::int64_t>(0, row));
    return {place.line,
            static_cast<int>(std::min<std::int64_t>(place.row, rowsOf(place.line) - 1))};
}

ResultLayout::Row ResultLayout::rowOf(Position position) const {
    if (text_.isEmpty()) return {};
    const std::int64_t line = text_.lineOf(position);
    const Layout laidOut = lineLayout(line);
    const QTextLine row =
        laidOut->lineForTextPosition(static_cast<int>(position - text_.lineStart(line)));
    return {line, row.isValid() ? row.lineNumber() : laidOut->lineCount() - 1};
}

ResultLayout::Position ResultLayout::positionInRow(Row row, qreal x) const {
    if (text_.isEmpty()) return 0;
    return text_.lineStart(row.line) + lineLayout(row.line)->lineAt(row.row).xToCursor(x);
}

std::pair<ResultLayout::Position, ResultLayout::Position> ResultLayout::rowBounds(
    Position position) const {
    if (text_.isEmpty()) return {0, 0};
    const Row row = rowOf(position);
    const Layout laidOut = lineLayout(row.line);
    const QTextLine shown = laidOut->lineAt(row.row);
    const Position from = text_.lineStart(row.line) + shown.textStart();
    Position to = from + shown.textLength();
    const bool lastRow = row.row + 1 >= laidOut->lineCount();
    // If "ab cd" breaks after the blank, the first row spans 0 to 3 and is reported as 0 to 2. A
    // line's last row keeps its trailing blank.
    if (!lastRow && to > from && text_.shownAt(to - 1).isSpace()) --to;
    return {from, to};
}

// How far the top line's first row lies above the view: the rows of it scrolled past, or, with
// the first row of all at the top, the margin above it, as in a plain text edit, which takes
// the rows scrolled past up to the text's own bottom in the last of them, in whole pixels.
qreal ResultLayout::topLineOffset(Row top) const {
    // lineTop negates this, so the first line of all starts at y = 4.
    if (top.row == 0) return top.line == 0 ? -kMargin : 0;
    return std::floor(lineLayout(top.line)->lineAt(top.row - 1).naturalTextRect().bottom());
}

qreal ResultLayout::lineTop(Row top, std::int64_t line) const {
    qreal y = -topLineOffset(top);
    std::int64_t at = top.line;
    while (at < line && at - top.line < kMeasuredLines) y += lineHeight(at++);
    while (at > line && top.line - at < kMeasuredLines) y -= lineHeight(--at);
    return y + static_cast<qreal>(rows_.rowsBefore(line) - rows_.rowsBefore(at)) * rowHeight_;
}

qreal ResultLayout::rowTop(Row top, Row row) const {
    return lineTop(top, row.line) + lineLayout(row.line)->lineAt(row.row).y();
}

ResultLayout::Row ResultLayout::rowAt(Row top, qreal y) const {
    if (text_.isEmpty()) return {};
    std::int64_t line = top.line;
    qreal lineY = lineTop(top, line);
    for (int steps = 0; y < lineY && line > 0 && steps < kMeasuredLines; ++steps)
        lineY -= lineHeight(--line);
    if (y < lineY) {
        // Rounded up, since a started row counts: 25 pixels above with rows of 10 is the third row
        // up. Above the first line the number goes negative and rowNumbered returns the first row.
        const auto above = static_cast<std::int64_t>(std::ceil((lineY - y) / rowHeight_));
        return rowNumbered(rows_.rowsBefore(line) - above);
    }
    const std::int64_t lines = text_.lineCount();
    for (int steps = 0; line + 1 < lines && y >= lineY + lineHeight(line) && steps < kMeasuredLines;
         ++steps)
        lineY += lineHeight(line++);
    if (line + 1 < lines && y >= lineY + lineHeight(line)) {
        // Measured from the top of the next line and rounded down: 25 pixels with rows of 10 is
        // two rows after that line's first.
        const qreal below = y - lineY - lineHeight(line);
        return rowNumbered(rows_.rowsBefore(line + 1) +
                           static_cast<std::int64_t>(std::floor(below / rowHeight_)));
    }
    const Layout laidOut = lineLayout(line);
    // Searched from the bottom, so a point below the text falls on the last row and one in the top
    // margin on row 0.
    int row = laidOut->lineCount() - 1;
    while (row > 0 && y - lineY < laidOut->lineAt(row).y()) --row;
    return {line, row};
}

ResultLayout::Position ResultLayout::positionAt(Row top, QPointF point) const {
    if (text_.isEmpty()) return 0;
    return positionInRow(rowAt(top, point.y()), point.x());
}

ResultLayout::Position ResultLayout::characterAt(Row top, QPointF point) const {
    if (text_.isEmpty()) return -1;
    const Row row = rowAt(top, point.y());
    // Held, since measuring the rows above may drop it from the cache.
    const Layout laidOut = lineLayout(row.line);
    const QTextLine shown = laidOut->lineAt(row.row);
    const qreal rowY = rowTop(top, row);
    if (point.y() < rowY || point.y() >= rowY + shown.height()) return -1;
    const qreal right = shown.cursorToX(shown.textStart() + shown.textLength());
    if (point.x() < shown.x() || point.x() >= right) return -1;
    // CursorOnCharacter picks the character the point lies on; the default used by positionInRow
    // picks the nearest gap between characters.
    return text_.lineStart(row.line) + shown.xToCursor(point.x(), QTextLine::CursorOnCharacter);
}

QRectF ResultLayout::characterRect(Row top, Position position) const {
    if (text_.isEmpty() || position < 0 || position > text_.characterCount()) return {};
    const Row row = rowOf(position);
    const Layout laidOut = lineLayout(row.line);
    const QTextLine shown = laidOut->lineAt(row.row);
    const int at = static_cast<int>(position - text_.lineStart(row.line));
    const qreal left = shown.cursorToX(at);
    // True only at the end of the row's text, where the box has no width: with 5 characters from
    // 0, position 4 reaches to the edge at 5, and position 5 has nothing after it.
    const bool lastInRow = at + 1 > shown.textStart() + shown.textLength();
    const qreal right = lastInRow ? left : shown.cursorToX(at + 1);
    // In right-to-left text the next edge lies to the left, hence the minimum and the absolute
    // width.
    return QRectF(std::min(left, right), rowTop(top, row), std::abs(right - left), shown.height());
}

}  // namespace wb
