#include "result_list.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>
#include <algorithm>

#include "result_list_accessible.h"

namespace wb {

namespace {

constexpr qreal kMargin = ResultLayout::kMargin;

}  // namespace

// The layout paints on the viewport, which the list keeps for its life.
ResultList::ResultList(QWidget* parent)
    : QAbstractScrollArea(parent), layout_(text_, *viewport()), control_(text_, layout_, *this) {
    InstallResultListAccessible();
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    // A click beside the slider pages as the Page keys scroll, not by the slider's page step.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderPageStepAdd &&
            action != QAbstractSlider::SliderPageStepSub)
            return;
        const auto top = pageTop(action == QAbstractSlider::SliderPageStepAdd ? 1 : -1);
        verticalScrollBar()->setSliderPosition(ClampedToInt(top ? *top : layout_.globalRow(top_)));
    });
    layout_.setRowsCorrected([this] { scrollBarOutOfDate(); });
    connect(&control_, &ResultListControl::updateRequest, viewport(),
            qOverload<>(&QWidget::update));
    // A caret moved by anything but paging ends a run of pages.
    connect(&control_, &ResultListControl::cursorPositionChanged, this,
            [this] { pageCaretY_.reset(); });
    connect(&control_, &ResultListControl::cursorPositionChanged, this,
            &ResultList::cursorPositionChanged);
    connect(&control_, &ResultListControl::selectionChanged, this, &ResultList::selectionChanged);
    layout_.setFont(font());
    relaidOut();
}

void ResultList::appendLine(std::string_view cp1252) {
    text_.appendLine(cp1252);
    layout_.lineAppended(cp1252);
}

void ResultList::linesAppended() {
    if (announcedLines_ == lineCount()) return;
    const std::int64_t first = announcedLines_;
    announcedLines_ = lineCount();
    scrollBarOutOfDate();
    viewport()->update();
    if (QAccessible::isActive()) {
        // The separator before the first new line is new text too. What is told is cut as
        // every answer to assistive technology is (kMaxAccessibleCharacters): the event
        // goes over D-Bus with the text in it.
        const Position from = first == 0 ? 0 : lineStart(first) - 1;
        const Position to = std::min(characterCount(), from + kMaxAccessibleCharacters);
        QAccessibleTextInsertEvent inserted(this, ClampedToInt(from), text(from, to));
        QAccessible::updateAccessibility(&inserted);
    }
}

void ResultList::setCursorPosition(Position position, bool keepAnchor) {
    control_.setCursorPosition(position, keepAnchor);
    ensureCursorVisible();
}

void ResultList::showLineWithCursor(std::int64_t line) {
    if (line < 0 || line >= lineCount()) return;
    scrollToRow(layout_.rowsBefore(line));
    control_.moveCursor(lineStart(line), false);
}

// ---- Geometry ------------------------------------------------------------------------------

ResultList::Position ResultList::characterAt(QPointF point) const {
    if (isEmpty() || !QRectF(viewport()->rect()).contains(point)) return -1;
    return layout_.characterAt(top_, point);
}

QRectF ResultList::cursorRect() const {
    QRectF box = characterRect(cursorPosition());
    box.setWidth(1);
    return box;
}

// ---- Scrolling -----------------------------------------------------------------------------

// After the layout was made anew, for another width or font.
void ResultList::relaidOut() {
    top_.row = 0;
    updateScrollBar();
}

// Brought up to date once the program is back in its event loop, or before the view scrolls:
// a search that appends many batches measures the end of the list once.
void ResultList::scrollBarOutOfDate() {
    if (rowsChanged_) return;
    rowsChanged_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (rowsChanged_) updateScrollBar();
        },
        Qt::QueuedConnection);
}

// The scroll bar counts rows as a plain text edit does: it ends where the last row, with the
// margin below it, stands at the bottom of the view, and a page is what the view holds there.
void ResultList::updateScrollBar() {
    rowsChanged_ = false;
    std::int64_t page = 0;
    bool counted = false;
    if (isVisible()) {
        const qreal room = viewport()->height() - kMargin - 1;
        qreal y = 0;
        for (std::int64_t line = lineCount() - 1; line >= 0; --line) {
            const ResultLayout::Layout laidOut = layout_.lineLayout(line);
            y += laidOut->boundingRect().bottom() + (line + 1 == lineCount() ? kMargin : 0);
            const int rows = laidOut->lineCount();
            if (y > room) {
                int hidden = 0;
                while (hidden < rows && laidOut->lineAt(hidden).naturalTextRect().top() < y - room)
                    ++hidden;
                page += rows - hidden;
                break;
            }
            page += rows;
        }
        counted = true;
    } else {
        page = viewport()->height() / QFontMetrics(font()).lineSpacing();
    }
    const std::int64_t total = layout_.totalRows();
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker blocker(bar);
    bar->setRange(0, ClampedToInt(std::max<std::int64_t>(0, counted ? total - page : total - 1)));
    bar->setPageStep(ClampedToInt(page));
    bar->setValue(ClampedToInt(layout_.globalRow(top_)));
}

void ResultList::scrollToRow(std::int64_t row) {
    if (rowsChanged_) updateScrollBar();  // a line laid out since may have more rows
    top_ = layout_.rowNumbered(std::clamp<std::int64_t>(row, 0, verticalScrollBar()->maximum()));
    updateScrollBar();
    viewport()->update();
}

void ResultList::scrollContentsBy(int, int) {
    top_ = layout_.rowNumbered(verticalScrollBar()->value());
    viewport()->update();
}

// As a plain text edit keeps its caret in view: a row below the view becomes the bottom one,
// a row above it the top one.
void ResultList::ensureCursorVisible() {
    if (isEmpty()) return;
    const Row row = layout_.rowOf(cursorPosition());
    const qreal height = viewport()->height();
    const qreal top = layout_.rowTop(top_, row);
    if (top + layout_.lineLayout(row.line)->lineAt(row.row).height() >= height) {
        // The rows from the new top down to the caret's fit the view.
        std::int64_t line = row.line;
        std::int64_t below = line;
        qreal fill = layout_.lineLayout(line)->lineAt(row.row).naturalTextRect().bottom();
        while (fill < height && line > 0) {
            below = line;
            fill += layout_.lineHeight(--line);
        }
        const ResultLayout::Layout laidOut = layout_.lineLayout(line);
        const qreal margin = line == 0 ? kMargin : 0;
        int first = 0;
        while (first < laidOut->lineCount() &&
               fill + margin - laidOut->lineAt(first).naturalTextRect().top() > height)
            ++first;
        if (first >= laidOut->lineCount()) {
            line = below;
            first = 0;
        }
        scrollToRow(layout_.globalRow({line, first}));
    } else if (top < 0) {
        scrollToRow(layout_.globalRow(row));
    }
}

// ---- Paging --------------------------------------------------------------------------------

// A page down scrolls the first row not wholly in view to the top, a page up the row a view's
// height above, as in a plain text edit; nothing when the view already shows the end, or the
// first row at its top.
std::optional<std::int64_t> ResultList::pageTop(int direction) const {
    const qreal height = viewport()->height();
    if (direction > 0) {
        const std::int64_t lastRow = layout_.totalRows() - 1;
        Row first = top_;
        while (layout_.rowTop(top_, first) +
                   layout_.lineLayout(first.line)->lineAt(first.row).height() <=
               height) {
            if (layout_.globalRow(first) == lastRow) return std::nullopt;
            first = layout_.rowNumbered(layout_.globalRow(first) + 1);
        }
        if (layout_.lineTop(top_, lineCount() - 1) + layout_.lineHeight(lineCount() - 1) +
                kMargin <=
            height)
            return std::nullopt;
        return layout_.globalRow(first);
    }
    if (top_.line == 0 && top_.row == 0) return std::nullopt;
    Row first = top_;
    while (layout_.globalRow(first) > 0 && layout_.rowTop(top_, first) >= -height)
        first = layout_.rowNumbered(layout_.globalRow(first) - 1);
    if (layout_.rowTop(top_, first) < -height)
        first = layout_.rowNumbered(layout_.globalRow(first) + 1);
    return layout_.globalRow(first);
}

// The caret keeps the height `caretY` in the view and moves at least one row; where the view
// cannot page, it goes to the last row, or the first.
ResultList::Row ResultList::pageRow(Row caret, int direction, qreal caretY) {
    const std::int64_t caretRow = layout_.globalRow(caret);
    const std::int64_t lastRow = layout_.totalRows() - 1;
    const std::optional<std::int64_t> top = pageTop(direction);
    if (!top) return direction > 0 ? layout_.rowNumbered(lastRow) : Row{};
    scrollToRow(*top);
    std::int64_t target = caretRow + direction;
    if (direction > 0)
        while (target < lastRow && layout_.rowTop(top_, layout_.rowNumbered(target)) < caretY)
            ++target;
    else
        while (target > 0 && layout_.rowTop(top_, layout_.rowNumbered(target)) > caretY) --target;
    return layout_.rowNumbered(std::clamp<std::int64_t>(target, 0, lastRow));
}

// The Page keys move the caret a view's height and scroll the view with it, as in a plain
// text edit, which pages itself rather than through its control.
bool ResultList::pageByKey(const QKeyEvent* event) {
    int direction = 0;
    bool select = false;
    if (event->matches(QKeySequence::SelectNextPage)) direction = 1, select = true;
    else if (event->matches(QKeySequence::MoveToNextPage)) direction = 1;
    else if (event->matches(QKeySequence::SelectPreviousPage)) direction = -1, select = true;
    else if (event->matches(QKeySequence::MoveToPreviousPage)) direction = -1;
    else return false;
    if (isEmpty()) return true;
    const Row row = layout_.rowOf(cursorPosition());
    const qreal x = control_.caretX();
    // Pages in a row keep the height the caret had in the view at the first, as in a plain
    // text edit, even where the end of the list moved it in between.
    ensureCursorVisible();
    const qreal caretY = pageCaretY_ ? *pageCaretY_ : layout_.rowTop(top_, row);
    const Position to = layout_.positionInRow(pageRow(row, direction, caretY), x);
    control_.moveByPage(to, select, x);
    pageCaretY_ = caretY;
    ensureCursorVisible();
    return true;
}

// ---- Events --------------------------------------------------------------------------------

bool ResultList::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys the list answers itself go to it, not to a shortcut of the window.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ResultList::keyPressEvent(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && (modifiers & ~Qt::ShiftModifier) == 0) {
        // A read-only plain text edit pages with the space bar, the caret left where it is.
        if (const auto top = pageTop(modifiers & Qt::ShiftModifier ? -1 : 1)) scrollToRow(*top);
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (control_.moveByKey(event)) {
        ensureCursorVisible();
    } else if (!pageByKey(event)) {
        // The arrows the caret does not answer (Ctrl+Up, Alt+Down, ...) scroll the view a row
        // and leave the caret, as in a read-only text edit; Left and Right have no row to
        // scroll but are the list's all the same.
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            verticalScrollBar()->triggerAction(event->key() == Qt::Key_Up
                                                   ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd);
        } else if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) {
            event->ignore();  // Tab, Enter, Escape and the rest are the window's
            return;
        }
    }
    event->accept();
}

void ResultList::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (isEmpty()) return;
    const QRectF area = event->rect();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat selected;
    selected.setBackground(palette().brush(group, QPalette::Highlight));
    selected.setForeground(palette().brush(group, QPalette::HighlightedText));
    const Position cursor = cursorPosition();
    const Position selectionFrom = std::min(anchorPosition(), cursor);
    const Position selectionTo = std::max(anchorPosition(), cursor);
    painter.setPen(palette().color(QPalette::Text));

    qreal top = layout_.lineTop(top_, top_.line);
    for (std::int64_t line = top_.line; line < lineCount() && top < area.bottom(); ++line) {
        const ResultLayout::Layout laidOut = layout_.lineLayout(line);
        const qreal height = laidOut->boundingRect().bottom();
        if (top + height > area.top()) {
            QList<QTextLayout::FormatRange> selections;
            // The separator after a line counts as one character of the selection.
            const Position from = std::max(selectionFrom, lineStart(line));
            const Position to = std::min(selectionTo, lineEnd(line) + 1);
            if (from < to)
                selections.push_back({static_cast<int>(from - lineStart(line)),
                                      static_cast<int>(to - from), selected});
            laidOut->draw(&painter, QPointF(0, top), selections, area);
            if (hasFocus() && lineOf(cursor) == line)
                laidOut->drawCursor(&painter, QPointF(0, top),
                                    static_cast<int>(cursor - lineStart(line)), 1);
        }
        top += height;
    }
}

void ResultList::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollBar();
}

void ResultList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (layout_.followWidth()) relaidOut();
    else updateScrollBar();
}

void ResultList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layout_.setFont(font());
        relaidOut();
    }
}

void ResultList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    control_.mousePress(event->position(), event->modifiers() & Qt::ShiftModifier, top_);
}

void ResultList::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    if (control_.dragOutSelection(point)) return;
    if (!control_.selectsWithMouse() || !(event->buttons() & Qt::LeftButton)) return;
    dragSelectionTo(point);
    event->accept();
}

// Held above or below the view, the mouse scrolls it a row at a time, the faster the further
// away, and the selection follows, as in a plain text edit.
void ResultList::dragSelectionTo(QPointF point) {
    const qreal height = viewport()->height();
    const qreal outside = point.y() < 0 ? -point.y() : point.y() - height;
    if (outside > 0) {
        const int distance = std::max(7, static_cast<int>(outside));
        autoScroll_.start(4900 / (distance * distance), this);
        scrollToRow(layout_.globalRow(top_) + (point.y() < 0 ? -1 : 1));
    } else {
        autoScroll_.stop();
    }
    control_.selectTo(point, top_);
}

void ResultList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    autoScroll_.stop();
    control_.mouseRelease(event->position(), top_);
    event->accept();
}

void ResultList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isEmpty()) return;
    control_.mouseDoubleClick(event->position(), top_);
    event->accept();
}

void ResultList::wheelEvent(QWheelEvent* event) {
    // With Ctrl a read-only plain text edit zooms, which a font given in pixels, as the
    // window's is, does not: the turn does nothing, and scrolls nothing either.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void ResultList::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // Asked for by the keyboard (the Menu key, Shift+F10), the menu opens at the caret.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        ensureCursorVisible();
        at = viewport()->mapToGlobal(cursorRect().toRect().center());
    }
    QMenu* menu = createStandardContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

// The caret shows while the list has the focus, and does not blink: a read-only text edit
// blinks only a caret that edits, whatever the desktop's flash time.
void ResultList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ResultList::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ResultList::timerEvent(QTimerEvent* event) {
    if (event->timerId() == autoScroll_.timerId()) {
        dragSelectionTo(viewport()->mapFromGlobal(QCursor::pos()));
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

}  // namespace wb
