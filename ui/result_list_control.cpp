#include "result_list_control.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTextLayout>
#include <QTimerEvent>
#include <algorithm>

namespace wb {

namespace {

// The signs that end a word for selecting by words, as in Qt's text edits.
bool IsWordSeparator(QChar c) {
    return QStringView(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").contains(c);
}

// The menu entry with its shortcut, as Qt's own text edits show it.
QString WithShortcut(const QString& text, QKeySequence::StandardKey key) {
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) ||
        !QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return text;
    return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

ResultListControl::ResultListControl(const ResultText& text, const ResultLayout& layout,
                                     QWidget& widget)
    : text_(text), layout_(layout), widget_(widget) {}

// ---- Caret and selection -------------------------------------------------------------------

void ResultListControl::moveCursor(Position position, bool keepAnchor, Tell tell) {
    select(keepAnchor ? anchor_ : position, position, tell);
}

void ResultListControl::setCursorPosition(Position position, bool keepAnchor) {
    verticalX_ = -1;
    moveCursor(position, keepAnchor);
}

// As a read-only text edit tells assistive technology: the caret whenever it moves, the
// selection whenever it appears, goes or changes, and a collapsing selection both ways, so
// that a screen reader says "unselected" and reads where the caret landed.
void ResultListControl::select(Position anchor, Position position, Tell tell) {
    position = std::clamp<Position>(position, 0, text_.characterCount());
    anchor = std::clamp<Position>(anchor, 0, text_.characterCount());
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    anchor_ = anchor;
    cursor_ = position;
    emit updateRequest();
    const bool hadSelection = oldAnchor != oldCursor;
    const bool caretMoved =
        tell != Tell::SelectionAlone && (oldCursor != cursor_ || tell == Tell::CaretAndSelection);
    const bool selectionMoved =
        tell == Tell::Selection || tell == Tell::CaretAndSelection ||
        hadSelection != hasSelectedText() ||
        (hasSelectedText() && (oldAnchor != anchor_ || oldCursor != cursor_));
    if (caretMoved) {
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent moved(&widget_, ClampedToInt(cursor_));
            QAccessible::updateAccessibility(&moved);
        }
        emit cursorPositionChanged();
    }
    if (selectionMoved) {
        if (QAccessible::isActive()) {
            QAccessibleTextSelectionEvent selection(&widget_, ClampedToInt(anchor_),
                                                    ClampedToInt(cursor_));
            QAccessible::updateAccessibility(&selection);
        }
        emit selectionChanged();
    }
}

QString ResultListControl::selectedText() const {
    return text_.text(std::min(anchor_, cursor_), std::max(anchor_, cursor_));
}

void ResultListControl::copy() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void ResultListControl::copySelectionToPrimary() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ResultListControl::selectAll() {
    verticalX_ = -1;
    // Select All tells the selection, not the caret that went to the end with it.
    select(0, text_.characterCount(), Tell::SelectionAlone);
    copySelectionToPrimary();
}

// The word a double click takes, as a text edit finds it: back over blanks, then over a run of
// word signs or of other letters from just after the place; forward from there over the same
// kind. A place at the end of a line after a blank or a sign takes no word.
ResultListControl::Position ResultListControl::wordStart(Position position) const {
    const std::int64_t line = text_.lineOf(position);
    const Position start = text_.lineStart(line);
    const Position length = text_.lineEnd(line) - start;
    const Position at = position - start;
    if (at == 0) return position;
    const auto shown = [&](Position i) { return text_.shownAt(start + i); };
    if (at == length && (shown(at - 1).isSpace() || IsWordSeparator(shown(at - 1))))
        return position;
    Position from = at < length ? at + 1 : at;
    while (from > 0 && shown(from - 1).isSpace()) --from;
    if (from > 0 && IsWordSeparator(shown(from - 1)))
        while (from > 0 && IsWordSeparator(shown(from - 1))) --from;
    else
        while (from > 0 && !shown(from - 1).isSpace() && !IsWordSeparator(shown(from - 1))) --from;
    return start + from;
}

ResultListControl::Position ResultListControl::wordEnd(Position position) const {
    const std::int64_t line = text_.lineOf(position);
    const Position start = text_.lineStart(line);
    const Position length = text_.lineEnd(line) - start;
    Position to = position - start;
    const auto shown = [&](Position i) { return text_.shownAt(start + i); };
    if (to >= length) return position;
    if (IsWordSeparator(shown(to)))
        while (to < length && IsWordSeparator(shown(to))) ++to;
    else
        while (to < length && !shown(to).isSpace() && !IsWordSeparator(shown(to))) ++to;
    return start + to;
}

// ---- Keys ----------------------------------------------------------------------------------

qreal ResultListControl::caretX() const {
    if (verticalX_ >= 0) return verticalX_;
    const Row row = layout_.rowOf(cursor_);
    const ResultLayout::Layout laidOut = layout_.lineLayout(row.line);
    return laidOut->lineAt(row.row).cursorToX(
        static_cast<int>(cursor_ - text_.lineStart(row.line)));
}

bool ResultListControl::moveByKey(const QKeyEvent* event) {
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        enum Kind { Char, Word, Row, RowEdge, Document } kind;
        int direction;
    };
    static constexpr Move kMoves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::Char, 1},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::Char, -1},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::Word, 1},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::Word, -1},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::Row, 1},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::Row, -1},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::RowEdge, 1},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::RowEdge, -1},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::Document, 1},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::Document,
         -1},
    };
    for (const Move& move : kMoves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move)) continue;
        if (text_.isEmpty()) return true;
        // Without Shift, a selection collapses at its edge in the direction moved.
        Position from = cursor_;
        const bool collapsing = !select && hasSelectedText() && move.kind == Move::Char;
        if (collapsing)
            from = move.direction > 0 ? std::max(anchor_, cursor_) : std::min(anchor_, cursor_);
        Position to = from;
        const qreal x = caretX();
        bool keepX = false;
        switch (move.kind) {
            case Move::Char:
                if (!collapsing) to = from + move.direction;
                break;
            case Move::Word: {
                const std::int64_t line = text_.lineOf(cursor_);
                const Position start = text_.lineStart(line);
                const ResultLayout::Layout laidOut = layout_.lineLayout(line);
                const int at = static_cast<int>(cursor_ - start);
                const int length = static_cast<int>(text_.lineEnd(line) - start);
                if (move.direction > 0)
                    to = at >= length
                             ? cursor_ + 1
                             : start + laidOut->nextCursorPosition(at, QTextLayout::SkipWords);
                else
                    to = at == 0
                             ? cursor_ - 1
                             : start + laidOut->previousCursorPosition(at, QTextLayout::SkipWords);
                break;
            }
            case Move::Row: {
                const std::int64_t target =
                    layout_.globalRow(layout_.rowOf(cursor_)) + move.direction;
                // Up from the first row goes to the start, and down from the last row to the
                // end, only when it selects, as in a plain text edit; without Shift the key
                // leaves the caret and the selection as they are, and tells nothing.
                const bool beyond = target < 0 || target >= layout_.totalRows();
                if (beyond && !select) return true;
                if (beyond) to = target < 0 ? 0 : text_.characterCount();
                else to = layout_.positionInRow(layout_.rowNumbered(target), x);
                keepX = true;
                break;
            }
            case Move::RowEdge: {
                const auto [rowStart, rowEnd] = layout_.rowBounds(cursor_);
                to = move.direction < 0 ? rowStart : rowEnd;
                break;
            }
            case Move::Document: to = move.direction > 0 ? text_.characterCount() : 0; break;
        }
        // Every key that extends the selection tells it, changed or not, as a text edit does.
        moveCursor(to, select, select ? Tell::Selection : Tell::Changes);
        verticalX_ = keepX ? x : -1;
        if (select) copySelectionToPrimary();
        return true;
    }
    return false;
}

void ResultListControl::moveByPage(Position position, bool select, qreal x) {
    moveCursor(position, select, select ? Tell::Selection : Tell::Changes);
    verticalX_ = x;
    if (select) copySelectionToPrimary();
}

// ---- Mouse ---------------------------------------------------------------------------------

void ResultListControl::mousePress(QPointF point, bool extend, Row top) {
    verticalX_ = -1;
    const Position at = layout_.positionAt(top, point);
    // The third click of a triple click takes the whole line, with its line break.
    if (tripleClick_.isActive() &&
        (point - doubleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        const std::int64_t line = text_.lineOf(at);
        lineFrom_ = text_.lineStart(line);
        lineTo_ = std::min(text_.lineEnd(line) + 1, text_.characterCount());
        select(lineFrom_, lineTo_);
        copySelectionToPrimary();
        selectingLines_ = true;
        return;
    }
    // A press on the selection may drag it out; a click on it sets the caret once released.
    if (!extend && hasSelectedText() && at >= std::min(anchor_, cursor_) &&
        at < std::max(anchor_, cursor_)) {
        mightDrag_ = true;
        pressedAt_ = point;
        return;
    }
    moveCursor(at, extend);
    selectingWithMouse_ = true;
}

bool ResultListControl::dragOutSelection(QPointF point) {
    if (!mightDrag_) return false;
    if ((point - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return true;
    mightDrag_ = false;
    auto* drag = new QDrag(&widget_);
    auto* data = new QMimeData;
    data->setText(selectedText());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    return true;
}

void ResultListControl::selectTo(QPointF point, Row top) {
    const auto [anchor, position] = selectionDraggedTo(point, top);
    // Every move of a mouse that selects tells the selection, changed or not, as a text edit does.
    select(anchor, position, Tell::Selection);
}

std::pair<ResultListControl::Position, ResultListControl::Position>
ResultListControl::selectionDraggedTo(QPointF point, Row top) const {
    const Position at = layout_.positionAt(top, point);
    if (selectingLines_) {
        // After a triple click it grows by whole lines from the line clicked.
        const std::int64_t line = text_.lineOf(at);
        if (at < lineFrom_) return {lineTo_, text_.lineStart(line)};
        return {lineFrom_,
                std::max(lineTo_, std::min(text_.lineEnd(line) + 1, text_.characterCount()))};
    }
    if (!selectingWords_) return {anchor_, at};
    // After a double click the selection grows by whole words from the word clicked: to the
    // nearer end of the word under the mouse, and not while the mouse is between words.
    if (at >= wordFrom_ && at <= wordTo_) return {wordFrom_, wordTo_};
    const std::pair unchanged{anchor_, cursor_};
    const std::int64_t line = text_.lineOf(at);
    const Position lineStart = text_.lineStart(line);
    const ResultLayout::Layout laidOut = layout_.lineLayout(line);
    const int inLine = static_cast<int>(at - lineStart);
    const int length = static_cast<int>(text_.lineEnd(line) - lineStart);
    if (inLine >= length) return unchanged;
    const int start = laidOut->previousCursorPosition(inLine + 1, QTextLayout::SkipWords);
    int end = start;
    const auto shown = [&](int i) { return text_.shownAt(lineStart + i); };
    if (IsWordSeparator(shown(start)))
        while (end < length && IsWordSeparator(shown(end))) ++end;
    else
        while (end < length && !shown(end).isSpace() && !IsWordSeparator(shown(end))) ++end;
    const QTextLine row = laidOut->lineForTextPosition(start);
    if (end == start || laidOut->lineForTextPosition(end).lineNumber() != row.lineNumber())
        return unchanged;
    const qreal startX = row.cursorToX(start);
    const qreal endX = row.cursorToX(end);
    if (point.x() < startX || point.x() > endX) return unchanged;
    const int nearer = point.x() - startX < endX - point.x() ? start : end;
    return {at < wordFrom_ ? wordTo_ : wordFrom_, lineStart + nearer};
}

void ResultListControl::mouseRelease(QPointF point, Row top) {
    if (mightDrag_) {
        mightDrag_ = false;
        moveCursor(layout_.positionAt(top, point), false);
    }
    if (selectingWithMouse_ || selectingLines_) {
        copySelectionToPrimary();
        select(anchor_, cursor_, Tell::Selection);
    }
    selectingWords_ = false;
    selectingLines_ = false;
    selectingWithMouse_ = false;
}

void ResultListControl::mouseDoubleClick(QPointF point, Row top) {
    mightDrag_ = false;
    const Position at = layout_.positionAt(top, point);
    wordFrom_ = wordStart(at);
    wordTo_ = wordEnd(wordFrom_);
    // The caret is told even where the press put it at the word's end already.
    select(wordFrom_, wordTo_, Tell::CaretAndSelection);
    copySelectionToPrimary();
    selectingWords_ = true;
    doubleClickAt_ = point;
    tripleClick_.start(QApplication::doubleClickInterval(), this);
}

void ResultListControl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
        return;
    }
    QObject::timerEvent(event);
}

// ---- Menu ----------------------------------------------------------------------------------

QMenu* ResultListControl::createStandardContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* copyAction =
        menu->addAction(WithShortcut(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
                                     QKeySequence::Copy),
                        this, &ResultListControl::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    copyAction->setEnabled(hasSelectedText());
    menu->addSeparator();
    QAction* selectAllAction = menu->addAction(
        WithShortcut(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                     QKeySequence::SelectAll),
        this, &ResultListControl::selectAll);
    selectAllAction->setObjectName(QStringLiteral("select-all"));
    selectAllAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-all")));
    selectAllAction->setEnabled(!text_.isEmpty());
    return menu;
}

}  // namespace wb
