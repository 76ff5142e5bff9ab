#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointF>
#include <QString>
#include <utility>

#include "result_layout.h"
#include "result_text.h"

class QKeyEvent;
class QMenu;
class QWidget;

namespace wb {

// The caret and the selection of the result list, and what keys and the mouse do to them, as
// in a read-only text edit: it moves the caret by characters, words, rows, row ends and to
// either end, selects by dragging, by words after a double click and by lines after a triple
// click, drags a selection out, copies, and offers Copy and Select All in a menu. What is
// selected also goes to the X11 primary selection. Paging and scrolling are the view's; points
// are in the coordinates of a view whose top shows the row it is given.
class ResultListControl : public QObject {
    Q_OBJECT

public:
    using Position = ResultText::Position;
    using Row = ResultLayout::Row;

    // `widget` shows the text: the caret and the selection are told to assistive technology as
    // its own, and a selection dragged out comes from it.
    ResultListControl(const ResultText& text, const ResultLayout& layout, QWidget& widget);

    Position cursorPosition() const { return cursor_; }
    Position anchorPosition() const { return anchor_; }
    bool hasSelectedText() const { return anchor_ != cursor_; }
    QString selectedText() const;
    void copy() const;
    void copySelectionToPrimary() const;
    void selectAll();

    // What moving the caret or the selection tells, as a text edit tells it: what changed;
    // the selection (and the caret) even where nothing did; or what changed of the selection
    // alone. Places are clamped into the text.
    enum class Tell { Changes, Selection, CaretAndSelection, SelectionAlone };
    void moveCursor(Position position, bool keepAnchor, Tell tell = Tell::Changes);
    // As setting the caret from outside: Up and Down forget where they kept it.
    void setCursorPosition(Position position, bool keepAnchor);

    // Moves the caret for a key that moves it but by pages, selecting with Shift; false for
    // any other key.
    bool moveByKey(const QKeyEvent* event);
    // Where Up and Down, and paging, keep the caret across rows.
    qreal caretX() const;
    // Moves the caret as a page key does, to `position`, keeping it at `x` for the next key.
    void moveByPage(Position position, bool select, qreal x);

    // The mouse, with the left button; the view's top shows `top`.
    void mousePress(QPointF point, bool extend, Row top);
    // True while a press on the selection waits to drag it out; once the mouse has gone far
    // enough, it drags it out.
    bool dragOutSelection(QPointF point);
    bool selectsWithMouse() const {
        return selectingWithMouse_ || selectingWords_ || selectingLines_;
    }
    // The selection grows to the mouse, as dragging makes it.
    void selectTo(QPointF point, Row top);
    void mouseRelease(QPointF point, Row top);
    void mouseDoubleClick(QPointF point, Row top);

    // The context menu: Copy and Select All, as a read-only text edit offers them.
    QMenu* createStandardContextMenu(QWidget* parent);

signals:
    void cursorPositionChanged();
    void selectionChanged();
    void updateRequest();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void select(Position anchor, Position position, Tell tell = Tell::Changes);
    Position wordStart(Position position) const;
    Position wordEnd(Position position) const;
    std::pair<Position, Position> selectionDraggedTo(QPointF point, Row top) const;

    const ResultText& text_;
    const ResultLayout& layout_;
    QWidget& widget_;

    Position cursor_ = 0;
    Position anchor_ = 0;
    qreal verticalX_ = -1;  // where Up and Down keep the caret, or -1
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
};

}  // namespace wb
