#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "chunked_vector.h"
#include "line_rows.h"

class QMenu;
class QTextLayout;

namespace wb {

// The read-only result list: lines are only ever appended, one result a line. The text is kept
// once, as the Windows-1252 bytes of the lines joined by separators plus the index of where
// each line starts; only the lines in view are laid out and painted. Long lines wrap at the
// list's width, and the vertical scroll bar counts rows on screen: a line not yet laid out
// counts as many rows as its width promises, and is corrected once it is laid out.
//
// Every byte shows as exactly one character (ShownCharacter), so a place in the text is a
// byte offset: line n starts at lineStart(n), and the separator before it, at lineStart(n) - 1,
// reads as "\n". The user selects with the mouse and the keyboard and copies as in a
// read-only text edit; what is selected also goes to the X11 primary selection.
class ResultList : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Position = std::int64_t;

    explicit ResultList(QWidget* parent = nullptr);

    // Adds a line, as the search delivers it in Windows-1252, to the end. It shows, and is
    // told to assistive technology, at the next linesAppended().
    void appendLine(std::string_view cp1252);
    void linesAppended();

    std::int64_t lineCount() const { return static_cast<std::int64_t>(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }
    char byteAt(Position at) const { return bytes_[static_cast<std::size_t>(at)]; }
    // The whole text, lines joined by "\n", and its length in characters.
    QString toPlainText() const { return text(0, characterCount()); }
    Position characterCount() const { return static_cast<Position>(bytes_.size()); }
    QString text(Position from, Position to) const;
    QString lineText(std::int64_t line) const;
    Position lineStart(std::int64_t line) const;
    Position lineEnd(std::int64_t line) const;  // where its separator, or the text, ends
    std::int64_t lineOf(Position position) const;

    // The caret, and the anchor where a selection begins; both are places in the text.
    Position cursorPosition() const { return cursor_; }
    Position anchorPosition() const { return anchor_; }
    void setCursorPosition(Position position, bool keepAnchor = false);
    bool hasSelectedText() const { return anchor_ != cursor_; }
    QString selectedText() const;
    void copy() const;
    void selectAll();

    // Scrolls `line` to the top of the view, or as near as the end of the list allows, and
    // puts the caret at its start.
    void showLineWithCursor(std::int64_t line);

    // Geometry, in the coordinates of the viewport. The place nearest a point, or -1 when the
    // point lies on no character; the line shown at a point; the box of a character.
    Position positionAt(QPointF point) const;
    Position characterAt(QPointF point) const;
    std::int64_t lineAt(QPointF point) const { return lineOf(positionAt(point)); }
    QRectF characterRect(Position position) const;
    QRectF cursorRect() const;
    // Where the row on screen that holds `position` begins and ends.
    std::pair<Position, Position> rowBounds(Position position) const;
    // The rows on screen that a line takes (it is laid out for the answer).
    int rowsOf(std::int64_t line) const;

    // The context menu the list offers: Copy and Select All, as a read-only text edit does.
    QMenu* createStandardContextMenu(QWidget* parent = nullptr);

signals:
    void cursorPositionChanged();
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Row {
        std::int64_t line = 0;
        int row = 0;
    };

    using Layout = std::shared_ptr<const QTextLayout>;
    // Lines measured on their way to a place in or near the view; beyond, rows are counted.
    static constexpr int kMeasuredLines = 128;

    QString lineShown(std::int64_t line) const;
    std::string lineBytes(std::int64_t line) const;
    Layout layout(std::int64_t line) const;
    qreal lineHeight(std::int64_t line) const;
    int estimatedRows(std::string_view cp1252) const;
    void measureFont();
    void relayoutAll();

    qreal lineWidth() const;
    qreal topLineOffset() const;
    // Where the top of a line's first row, or of a row, is in the viewport (it may lie outside).
    qreal lineTop(std::int64_t line) const;
    qreal rowTop(Row row) const;
    Row rowAt(qreal y) const;
    Row rowOf(Position position) const;
    Row rowNumbered(std::int64_t globalRow) const;
    std::int64_t globalRow(Row row) const;
    std::optional<std::int64_t> pageTop(int direction) const;
    Row pageRow(Row caret, int direction, qreal caretY);
    void scrollBarOutOfDate() const;
    void updateScrollBar();
    void scrollToRow(std::int64_t row);
    void ensureCursorVisible();

    // What moving the caret or the selection tells, as a text edit tells it: what changed;
    // the selection (and the caret) even where nothing did; or what changed of the selection
    // alone.
    enum class Tell { Changes, Selection, CaretAndSelection, SelectionAlone };
    void moveCursor(Position position, bool keepAnchor, Tell tell = Tell::Changes);
    void select(Position anchor, Position position, Tell tell = Tell::Changes);
    Position positionInRow(Row row, qreal x) const;
    Position wordStart(Position position) const;
    Position wordEnd(Position position) const;
    bool moveByKey(QKeyEvent* event);
    void copySelectionToPrimary() const;
    void dragSelectionTo(QPointF point);
    std::pair<Position, Position> selectionDraggedTo(QPointF point) const;

    ChunkedVector<char> bytes_;       // the lines, joined by '\n'
    ChunkedVector<Position> starts_;  // where each line starts in bytes_
    mutable LineRows rows_;           // rows of each line, estimated until laid out
    std::int64_t announcedLines_ = 0;

    // Laid-out lines, a handful around the view; made afresh when the width or font changes.
    mutable std::unordered_map<std::int64_t, std::shared_ptr<QTextLayout>> layouts_;
    mutable bool rowsChanged_ = false;
    qreal rowHeight_ = 1;
    std::array<qreal, 256> advances_{};  // of each byte's character, for estimating rows
    qreal laidOutWidth_ = -1;

    Row top_;  // the row at the top of the view
    Position cursor_ = 0;
    Position anchor_ = 0;
    qreal verticalX_ = -1;             // where Up and Down keep the caret, or -1
    std::optional<qreal> pageCaretY_;  // the caret's height in the view where paging began
    bool selectingWithMouse_ = false;
    bool mightDrag_ = false;  // pressed on the selection
    QPointF pressedAt_;
    QPointF doubleClickAt_;
    QBasicTimer tripleClick_;      // runs while a third click makes a triple click
    bool selectingWords_ = false;  // dragging on from a double click
    Position wordFrom_ = 0;        // the word double-clicked
    Position wordTo_ = 0;
    bool selectingLines_ = false;  // dragging on from a triple click
    Position lineFrom_ = 0;        // the line triple-clicked, with its line break
    Position lineTo_ = 0;
    QBasicTimer autoScroll_;  // runs while the mouse selects from outside the view
};

}  // namespace wb
