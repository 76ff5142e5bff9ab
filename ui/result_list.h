#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "result_layout.h"
#include "result_list_control.h"
#include "result_text.h"

class QMenu;

namespace wb {

// The read-only result list: lines are only ever appended, one result a line. It is cut as a
// plain text edit is: the text (ResultText), its layout (ResultLayout), the caret and the
// selection with what keys and the mouse do to them (ResultListControl), and this, the view,
// which scrolls, pages and paints, and hands the events to the others. Long lines wrap at the
// list's width, and the vertical scroll bar counts rows on screen: a line not yet laid out
// counts as many rows as its width promises, and is corrected once it is laid out.
//
// A place in the text is a byte offset, as ResultText says. The user selects with the mouse
// and the keyboard and copies as in a read-only text edit; what is selected also goes to the
// X11 primary selection.
class ResultList : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Position = ResultText::Position;

    explicit ResultList(QWidget* parent = nullptr);

    // Adds a line, as the search delivers it in Windows-1252, to the end. It shows, and is
    // told to assistive technology, at the next linesAppended().
    void appendLine(std::string_view cp1252);
    void linesAppended();

    std::int64_t lineCount() const { return text_.lineCount(); }
    bool isEmpty() const { return text_.isEmpty(); }
    char byteAt(Position at) const { return text_.byteAt(at); }
    // The whole text, lines joined by "\n", and its length in characters.
    QString toPlainText() const { return text(0, characterCount()); }
    Position characterCount() const { return text_.characterCount(); }
    QString text(Position from, Position to) const { return text_.text(from, to); }
    QString lineText(std::int64_t line) const { return text_.lineText(line); }
    Position lineStart(std::int64_t line) const { return text_.lineStart(line); }
    Position lineEnd(std::int64_t line) const { return text_.lineEnd(line); }
    std::int64_t lineOf(Position position) const { return text_.lineOf(position); }

    // The caret, and the anchor where a selection begins; both are places in the text.
    Position cursorPosition() const { return control_.cursorPosition(); }
    Position anchorPosition() const { return control_.anchorPosition(); }
    void setCursorPosition(Position position, bool keepAnchor = false);
    bool hasSelectedText() const { return control_.hasSelectedText(); }
    QString selectedText() const { return control_.selectedText(); }
    void copy() const { control_.copy(); }
    void selectAll() { control_.selectAll(); }

    // Scrolls `line` to the top of the view, or as near as the end of the list allows, and
    // puts the caret at its start.
    void showLineWithCursor(std::int64_t line);

    // Geometry, in the coordinates of the viewport. The place nearest a point, or -1 when the
    // point lies on no character; the line shown at a point; the box of a character.
    Position positionAt(QPointF point) const { return layout_.positionAt(top_, point); }
    Position characterAt(QPointF point) const;
    std::int64_t lineAt(QPointF point) const { return lineOf(positionAt(point)); }
    QRectF characterRect(Position position) const { return layout_.characterRect(top_, position); }
    QRectF cursorRect() const;
    // Where the row on screen that holds `position` begins and ends.
    std::pair<Position, Position> rowBounds(Position position) const {
        return layout_.rowBounds(position);
    }
    // The rows on screen that a line takes (it is laid out for the answer).
    int rowsOf(std::int64_t line) const { return layout_.rowsOf(line); }

    // The context menu the list offers: Copy and Select All, as a read-only text edit does.
    QMenu* createStandardContextMenu(QWidget* parent = nullptr) {
        return control_.createStandardContextMenu(parent);
    }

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
    using Row = ResultLayout::Row;

    void relaidOut();
    std::optional<std::int64_t> pageTop(int direction) const;
    Row pageRow(Row caret, int direction, qreal caretY);
    bool pageByKey(const QKeyEvent* event);
    void scrollBarOutOfDate();
    void updateScrollBar();
    void scrollToRow(std::int64_t row);
    void ensureCursorVisible();
    void dragSelectionTo(QPointF point);

    ResultText text_;
    ResultLayout layout_;
    ResultListControl control_;
    std::int64_t announcedLines_ = 0;
    bool rowsChanged_ = false;  // since the scroll bar was last brought up to date

    Row top_;                          // the row at the top of the view
    std::optional<qreal> pageCaretY_;  // the caret's height in the view where paging began
    QBasicTimer autoScroll_;           // runs while the mouse selects from outside the view
};

}  // namespace wb
