#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "line_rows.h"
#include "result_text.h"

class QTextLayout;
class QWidget;

namespace wb {

// Lays out the lines of a ResultText as a plain text edit lays out its text: each line on its
// own, wrapped at the width of the widget it paints on, four pixels around the text. Only the
// lines asked about are laid out; every other line counts as many rows as its width promises,
// and is corrected once it is laid out (rowsCorrected tells of it).
//
// Places on screen are measured from a row at the top of the view: its own top at 0, or, for
// the first row of all, the margin above it. Lines near that row are measured; those further
// away are counted in rows, since a row with a character from another font may be higher than
// the font makes the others.
class ResultLayout {
public:
    using Position = ResultText::Position;
    using Layout = std::shared_ptr<const QTextLayout>;

    // A row on screen: the line, and the row within it.
    struct Row {
        std::int64_t line = 0;
        int row = 0;
    };

    // As a plain text edit: four pixels around the text, a tab stop every 80 pixels.
    static constexpr qreal kMargin = 4;
    static constexpr qreal kTabStop = 80;

    // `text` and `device` outlive the layout; the device gives the width and the resolution.
    ResultLayout(const ResultText& text, const QWidget& device);

    // Called whenever a line laid out takes another number of rows than was counted for it.
    void setRowsCorrected(std::function<void()> told) { rowsCorrected_ = std::move(told); }

    // The text's last line is new, and these are its bytes: its rows are estimated.
    void lineAppended(std::string_view cp1252);
    // Measures the font afresh and lays out everything anew, as after a change of font.
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }
    // Lays out everything anew when the device's width changed since; says whether it did.
    bool followWidth();

    // The width a row may take, the device's less the margins, at least 1.
    qreal lineWidth() const;
    // The height of a row in the font.
    qreal rowHeight() const { return rowHeight_; }

    // The laid-out line, laid out now where it was not.
    Layout lineLayout(std::int64_t line) const;
    int rowsOf(std::int64_t line) const;
    qreal lineHeight(std::int64_t line) const;

    // Rows as the whole list counts them, from 0: a line not laid out counts its estimate.
    std::int64_t totalRows() const { return rows_.totalRows(); }
    std::int64_t rowsBefore(std::int64_t line) const { return rows_.rowsBefore(line); }
    std::int64_t globalRow(Row row) const { return rows_.rowsBefore(row.line) + row.row; }
    // The row numbered `row`; before the first row the first, past the last the last.
    Row rowNumbered(std::int64_t row) const;

    // The row that holds `position` (an empty text has only Row{}).
    Row rowOf(Position position) const;
    // The place in a row nearest to `x`.
    Position positionInRow(Row row, qreal x) const;
    // Where the row that holds `position` begins and ends; a row broken at a blank ends before
    // it, as a text edit's line does.
    std::pair<Position, Position> rowBounds(Position position) const;

    // Geometry in a view whose top shows the row `top`. Where the top of a line's first row,
    // or of a row, is (it may lie outside the view); the row at a height; the place nearest a
    // point; the character under a point, or -1; the box of a character.
    qreal lineTop(Row top, std::int64_t line) const;
    qreal rowTop(Row top, Row row) const;
    Row rowAt(Row top, qreal y) const;
    Position positionAt(Row top, QPointF point) const;
    Position characterAt(Row top, QPointF point) const;
    QRectF characterRect(Row top, Position position) const;

private:
    // Lines measured on their way to a place in or near the view; beyond, rows are counted.
    static constexpr int kMeasuredLines = 128;

    int estimatedRows(std::string_view cp1252) const;
    void relayoutAll();
    qreal topLineOffset(Row top) const;

    const ResultText& text_;
    const QWidget& device_;
    QFont font_;
    std::function<void()> rowsCorrected_;
    qreal rowHeight_ = 1;
    std::array<qreal, 256> advances_{};  // of each byte's character, for estimating rows
    qreal laidOutWidth_ = -1;

    // A line's layout is what its text, the font and the width make, so laying it out when a
    // question first needs it answers the question and changes nothing the layout means:
    // the laid-out lines are a cache, and the count of the line's rows goes from the estimate
    // to the true count the estimate stood in for. Both may change in a const question; a
    // count that changes is told through rowsCorrected, since the rows before every later
    // line, and so the scroll bar, change with it.
    // A handful of lines around the view are kept, made afresh when the width or font changes.
    mutable std::unordered_map<std::int64_t, std::shared_ptr<QTextLayout>> layouts_;
    mutable LineRows rows_;  // rows of each line, estimated until laid out
};

}  // namespace wb
