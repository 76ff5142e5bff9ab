#include "result_list.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "result_list_accessible.h"
#include "shown_line.h"

namespace wb {

namespace {

// As a plain text edit lays out its text: four pixels around it, a tab stop every 80 pixels,
// lines broken between words where they can be and anywhere where they cannot.
constexpr qreal kMargin = 4;
constexpr qreal kTabStop = 80;
// Laid-out lines kept; the view shows a dozen or so.
constexpr std::size_t kMaxLayouts = 512;

int ToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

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

ResultList::ResultList(QWidget* parent) : QAbstractScrollArea(parent) {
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
        verticalScrollBar()->setSliderPosition(ToInt(top ? *top : globalRow(top_)));
    });
    measureFont();
    relayoutAll();
}

void ResultList::appendLine(std::string_view cp1252) {
    if (!starts_.empty()) bytes_.push_back('\n');
    starts_.push_back(static_cast<Position>(bytes_.size()));
    bytes_.append(cp1252.data(), cp1252.size());
    rows_.append(estimatedRows(cp1252));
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
        QAccessibleTextInsertEvent inserted(this, ToInt(from), text(from, to));
        QAccessible::updateAccessibility(&inserted);
    }
}

QString ResultList::text(Position from, Position to) const {
    from = std::clamp<Position>(from, 0, characterCount());
    to = std::clamp<Position>(to, from, characterCount());
    QString shown(static_cast<qsizetype>(to - from), Qt::Uninitialized);
    QChar* out = shown.data();
    for (Position at = from; at < to; ++at)
        *out++ = ShownCharacter(static_cast<unsigned char>(byteAt(at)));
    for (std::int64_t line = lineOf(from) + 1; line < lineCount(); ++line) {
        const Position separator = lineStart(line) - 1;
        if (separator >= to) break;
        if (separator >= from) shown[static_cast<qsizetype>(separator - from)] = u'\n';
    }
    // A plain text edit hands out a no-break space as a plain one.
    shown.replace(QChar::Nbsp, u' ');
    return shown;
}

std::string ResultList::lineBytes(std::int64_t line) const {
    std::string bytes(static_cast<std::size_t>(lineEnd(line) - lineStart(line)), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = byteAt(lineStart(line) + static_cast<Position>(i));
    return bytes;
}

QString ResultList::lineShown(std::int64_t line) const {
    const Position from = lineStart(line);
    QString shown(static_cast<qsizetype>(lineEnd(line) - from), Qt::Uninitialized);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i] = ShownCharacter(static_cast<unsigned char>(byteAt(from + i)));
    return shown;
}

QString ResultList::lineText(std::int64_t line) const {
    return text(lineStart(line), lineEnd(line));
}

ResultList::Position ResultList::lineStart(std::int64_t line) const {
    return starts_[static_cast<std::size_t>(line)];
}

ResultList::Position ResultList::lineEnd(std::int64_t line) const {
    return line + 1 < lineCount() ? lineStart(line + 1) - 1 : characterCount();
}

std::int64_t ResultList::lineOf(Position position) const {
    // The last line that starts at or before `position`.
    std::int64_t low = 0;
    std::int64_t high = lineCount();
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        if (lineStart(middle) <= position) low = middle;
        else high = middle;
    }
    return low;
}

// ---- Layout ------------------------------------------------------------------------------

void ResultList::measureFont() {
    QTextLayout probe(QStringLiteral("X"), font(), viewport());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    rowHeight_ = std::max<qreal>(1, line.height());
    const QFontMetricsF metrics(font(), viewport());
    for (int b = 0; b < 256; ++b)
        advances_[static_cast<std::size_t>(b)] =
            b == '\t' ? kTabStop
                      : metrics.horizontalAdvance(ShownCharacter(static_cast<unsigned char>(b)));
}

qreal ResultList::lineWidth() const {
    return std::max<qreal>(1, viewport()->width() - 2 * kMargin);
}

int ResultList::estimatedRows(std::string_view cp1252) const {
    qreal width = 0;
    for (const char byte : cp1252) width += advances_[static_cast<unsigned char>(byte)];
    // Words that do not fit push more onto the next row than the sum shows; the layout knows.
    if (width <= lineWidth()) return 1;
    return static_cast<int>(std::ceil(width / lineWidth()));
}

void ResultList::relayoutAll() {
    layouts_.clear();
    laidOutWidth_ = lineWidth();
    LineRows rows;
    for (std::int64_t line = 0; line < lineCount(); ++line)
        rows.append(estimatedRows(lineBytes(line)));
    rows_ = std::move(rows);
    top_.row = 0;
    updateScrollBar();
}

ResultList::Layout ResultList::layout(std::int64_t line) const {
    if (const auto found = layouts_.find(line); found != layouts_.end()) return found->second;
    if (layouts_.size() >= kMaxLayouts) layouts_.clear();
    auto made = std::make_shared<QTextLayout>(lineShown(line), font(), viewport());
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
        row.setPosition(QPointF(kMargin, y));
        y += row.height();
    }
    made->endLayout();
    const int rows = std::max(1, made->lineCount());
    if (rows_.rowsOf(line) != rows) {
        rows_.set(line, rows);
        scrollBarOutOfDate();
    }
    layouts_.emplace(line, made);
    return made;
}

int ResultList::rowsOf(std::int64_t line) const { return std::max(1, layout(line)->lineCount()); }

qreal ResultList::lineHeight(std::int64_t line) const {
    return layout(line)->boundingRect().bottom();
}

// ---- Rows and scrolling --------------------------------------------------------------------

std::int64_t ResultList::globalRow(Row row) const { return rows_.rowsBefore(row.line) + row.row; }

ResultList::Row ResultList::rowNumbered(std::int64_t row) const {
    const LineRows::Place place = rows_.find(std::max<std::int64_t>(0, row));
    return {place.line,
            static_cast<int>(std::min<std::int64_t>(place.row, rowsOf(place.line) - 1))};
}

// How far the top line's first row lies above the view: the rows of it scrolled past, or, with
// the first row of all at the top, the margin above it, as in a plain text edit, which takes
// the rows scrolled past up to the text's own bottom in the last of them, in whole pixels.
qreal ResultList::topLineOffset() const {
    if (top_.row == 0) return top_.line == 0 ? -kMargin : 0;
    return std::floor(layout(top_.line)->lineAt(top_.row - 1).naturalTextRect().bottom());
}

// Rows are as high as the font makes them, but a row with a character from another font may
// be higher: the lines near the view are measured, those further away counted in rows.
qreal ResultList::lineTop(std::int64_t line) const {
    qreal y = -topLineOffset();
    std::int64_t at = top_.line;
    while (at < line && at - top_.line < kMeasuredLines) y += lineHeight(at++);
    while (at > line && top_.line - at < kMeasuredLines) y -= lineHeight(--at);
    return y + static_cast<qreal>(rows_.rowsBefore(line) - rows_.rowsBefore(at)) * rowHeight_;
}

qreal ResultList::rowTop(Row row) const {
    return lineTop(row.line) + layout(row.line)->lineAt(row.row).y();
}

ResultList::Row ResultList::rowAt(qreal y) const {
    if (isEmpty()) return {};
    std::int64_t line = top_.line;
    qreal top = lineTop(line);
    for (int steps = 0; y < top && line > 0 && steps < kMeasuredLines; ++steps)
        top -= lineHeight(--line);
    if (y < top) {
        const auto above = static_cast<std::int64_t>(std::ceil((top - y) / rowHeight_));
        return rowNumbered(rows_.rowsBefore(line) - above);
    }
    for (int steps = 0;
         line + 1 < lineCount() && y >= top + lineHeight(line) && steps < kMeasuredLines; ++steps)
        top += lineHeight(line++);
    if (line + 1 < lineCount() && y >= top + lineHeight(line)) {
        const qreal below = y - top - lineHeight(line);
        return rowNumbered(rows_.rowsBefore(line + 1) +
                           static_cast<std::int64_t>(std::floor(below / rowHeight_)));
    }
    const Layout laidOut = layout(line);
    int row = laidOut->lineCount() - 1;
    while (row > 0 && y - top < laidOut->lineAt(row).y()) --row;
    return {line, row};
}

ResultList::Row ResultList::rowOf(Position position) const {
    if (isEmpty()) return {};
    const std::int64_t line = lineOf(position);
    const Layout laidOut = layout(line);
    const QTextLine row =
        laidOut->lineForTextPosition(static_cast<int>(position - lineStart(line)));
    return {line, row.isValid() ? row.lineNumber() : laidOut->lineCount() - 1};
}

// Brought up to date once the program is back in its event loop, or before the view scrolls:
// a search that appends many batches measures the end of the list once.
void ResultList::scrollBarOutOfDate() const {
    if (rowsChanged_) return;
    rowsChanged_ = true;
    QMetaObject::invokeMethod(
        const_cast<ResultList*>(this),
        [this] {
            if (rowsChanged_) const_cast<ResultList*>(this)->updateScrollBar();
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
            const Layout laidOut = layout(line);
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
    const std::int64_t total = rows_.totalRows();
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker blocker(bar);
    bar->setRange(0, ToInt(std::max<std::int64_t>(0, counted ? total - page : total - 1)));
    bar->setPageStep(ToInt(page));
    bar->setValue(ToInt(globalRow(top_)));
}

void ResultList::scrollToRow(std::int64_t row) {
    if (rowsChanged_) updateScrollBar();  // a line laid out since may have more rows
    top_ = rowNumbered(std::clamp<std::int64_t>(row, 0, verticalScrollBar()->maximum()));
    updateScrollBar();
    viewport()->update();
}

void ResultList::scrollContentsBy(int, int) {
    top_ = rowNumbered(verticalScrollBar()->value());
    viewport()->update();
}

// As a plain text edit keeps its caret in view: a row below the view becomes the bottom one,
// a row above it the top one.
void ResultList::ensureCursorVisible() {
    if (isEmpty()) return;
    const Row row = rowOf(cursor_);
    const qreal height = viewport()->height();
    const qreal top = rowTop(row);
    if (top + layout(row.line)->lineAt(row.row).height() >= height) {
        // The rows from the new top down to the caret's fit the view.
        std::int64_t line = row.line;
        std::int64_t below = line;
        qreal fill = layout(line)->lineAt(row.row).naturalTextRect().bottom();
        while (fill < height && line > 0) {
            below = line;
            fill += lineHeight(--line);
        }
        const Layout laidOut = layout(line);
        const qreal margin = line == 0 ? kMargin : 0;
        int first = 0;
        while (first < laidOut->lineCount() &&
               fill + margin - laidOut->lineAt(first).naturalTextRect().top() > height)
            ++first;
        if (first >= laidOut->lineCount()) {
            line = below;
            first = 0;
        }
        scrollToRow(globalRow({line, first}));
    } else if (top < 0) {
        scrollToRow(globalRow(row));
    }
}

void ResultList::showLineWithCursor(std::int64_t line) {
    if (line < 0 || line >= lineCount()) return;
    scrollToRow(rows_.rowsBefore(line));
    moveCursor(lineStart(line), false);
}

// ---- Geometry ------------------------------------------------------------------------------

ResultList::Position ResultList::positionInRow(Row row, qreal x) const {
    if (isEmpty()) return 0;
    return lineStart(row.line) + layout(row.line)->lineAt(row.row).xToCursor(x);
}

ResultList::Position ResultList::positionAt(QPointF point) const {
    if (isEmpty()) return 0;
    return positionInRow(rowAt(point.y()), point.x());
}

ResultList::Position ResultList::characterAt(QPointF point) const {
    if (isEmpty() || !QRectF(viewport()->rect()).contains(point)) return -1;
    const Row row = rowAt(point.y());
    const QTextLine shown = layout(row.line)->lineAt(row.row);
    const qreal top = rowTop(row);
    if (point.y() < top || point.y() >= top + shown.height()) return -1;
    const qreal right = shown.cursorToX(shown.textStart() + shown.textLength());
    if (point.x() < shown.x() || point.x() >= right) return -1;
    return lineStart(row.line) + shown.xToCursor(point.x(), QTextLine::CursorOnCharacter);
}

QRectF ResultList::characterRect(Position position) const {
    if (isEmpty() || position < 0 || position > characterCount()) return {};
    const Row row = rowOf(position);
    const Layout laidOut = layout(row.line);
    const QTextLine shown = laidOut->lineAt(row.row);
    const int at = static_cast<int>(position - lineStart(row.line));
    const qreal left = shown.cursorToX(at);
    const bool lastInRow = at + 1 > shown.textStart() + shown.textLength();
    const qreal right = lastInRow ? left : shown.cursorToX(at + 1);
    return QRectF(std::min(left, right), rowTop(row), std::abs(right - left), shown.height());
}

std::pair<ResultList::Position, ResultList::Position> ResultList::rowBounds(
    Position position) const {
    if (isEmpty()) return {0, 0};
    const Row row = rowOf(position);
    const QTextLine shown = layout(row.line)->lineAt(row.row);
    const Position from = lineStart(row.line) + shown.textStart();
    Position to = from + shown.textLength();
    // A row broken at a blank ends before the blank, where the next row begins, as a text
    // edit's line ends.
    const bool lastRow = row.row + 1 >= layout(row.line)->lineCount();
    if (!lastRow && to > from &&
        ShownCharacter(static_cast<unsigned char>(byteAt(to - 1))).isSpace())
        --to;
    return {from, to};
}

QRectF ResultList::cursorRect() const {
    QRectF box = characterRect(cursor_);
    box.setWidth(1);
    return box;
}

// ---- Caret and selection -------------------------------------------------------------------

// A page down scrolls the first row not wholly in view to the top, a page up the row a view's
// height above, as in a plain text edit; nothing when the view already shows the end, or the
// first row at its top.
std::optional<std::int64_t> ResultList::pageTop(int direction) const {
    const qreal height = viewport()->height();
    if (direction > 0) {
        const std::int64_t lastRow = rows_.totalRows() - 1;
        Row first = top_;
        while (rowTop(first) + layout(first.line)->lineAt(first.row).height() <= height) {
            if (globalRow(first) == lastRow) return std::nullopt;
            first = rowNumbered(globalRow(first) + 1);
        }
        if (lineTop(lineCount() - 1) + lineHeight(lineCount() - 1) + kMargin <= height)
            return std::nullopt;
        return globalRow(first);
    }
    if (top_.line == 0 && top_.row == 0) return std::nullopt;
    Row first = top_;
    while (globalRow(first) > 0 && rowTop(first) >= -height)
        first = rowNumbered(globalRow(first) - 1);
    if (rowTop(first) < -height) first = rowNumbered(globalRow(first) + 1);
    return globalRow(first);
}

// The caret keeps the height `caretY` in the view and moves at least one row; where the view
// cannot page, it goes to the last row, or the first.
ResultList::Row ResultList::pageRow(Row caret, int direction, qreal caretY) {
    const std::int64_t caretRow = globalRow(caret);
    const std::int64_t lastRow = rows_.totalRows() - 1;
    const std::optional<std::int64_t> top = pageTop(direction);
    if (!top) return direction > 0 ? rowNumbered(lastRow) : Row{};
    scrollToRow(*top);
    std::int64_t target = caretRow + direction;
    if (direction > 0)
        while (target < lastRow && rowTop(rowNumbered(target)) < caretY) ++target;
    else
        while (target > 0 && rowTop(rowNumbered(target)) > caretY) --target;
    return rowNumbered(std::clamp<std::int64_t>(target, 0, lastRow));
}

void ResultList::moveCursor(Position position, bool keepAnchor, Tell tell) {
    select(keepAnchor ? anchor_ : position, position, tell);
}

// As a read-only text edit tells assistive technology: the caret whenever it moves, the
// selection whenever it appears, goes or changes, and a collapsing selection both ways, so
// that a screen reader says "unselected" and reads where the caret landed.
void ResultList::select(Position anchor, Position position, Tell tell) {
    position = std::clamp<Position>(position, 0, characterCount());
    anchor = std::clamp<Position>(anchor, 0, characterCount());
    const Position oldAnchor = anchor_;
    const Position oldCursor = cursor_;
    anchor_ = anchor;
    cursor_ = position;
    viewport()->update();
    const bool hadSelection = oldAnchor != oldCursor;
    const bool caretMoved =
        tell != Tell::SelectionAlone && (oldCursor != cursor_ || tell == Tell::CaretAndSelection);
    const bool selectionChanged =
        tell == Tell::Selection || tell == Tell::CaretAndSelection ||
        hadSelection != hasSelectedText() ||
        (hasSelectedText() && (oldAnchor != anchor_ || oldCursor != cursor_));
    if (caretMoved) {
        pageCaretY_.reset();
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent moved(this, ToInt(cursor_));
            QAccessible::updateAccessibility(&moved);
        }
        emit cursorPositionChanged();
    }
    if (selectionChanged) {
        if (QAccessible::isActive()) {
            QAccessibleTextSelectionEvent selection(this, ToInt(anchor_), ToInt(cursor_));
            QAccessible::updateAccessibility(&selection);
        }
        emit this->selectionChanged();
    }
}

void ResultList::setCursorPosition(Position position, bool keepAnchor) {
    verticalX_ = -1;
    moveCursor(position, keepAnchor);
    ensureCursorVisible();
}

QString ResultList::selectedText() const {
    return text(std::min(anchor_, cursor_), std::max(anchor_, cursor_));
}

void ResultList::copy() const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedText());
}

void ResultList::copySelectionToPrimary() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ResultList::selectAll() {
    verticalX_ = -1;
    // Select All tells the selection, not the caret that went to the end with it.
    select(0, characterCount(), Tell::SelectionAlone);
    copySelectionToPrimary();
}

// The word a double click takes, as a text edit finds it: back over blanks, then over a run of
// word signs or of other letters from just after the place; forward from there over the same
// kind. A place at the end of a line after a blank or a sign takes no word.
ResultList::Position ResultList::wordStart(Position position) const {
    const std::int64_t line = lineOf(position);
    const Position start = lineStart(line);
    const Position length = lineEnd(line) - start;
    const Position at = position - start;
    if (at == 0) return position;
    const auto shown = [&](Position i) {
        return ShownCharacter(static_cast<unsigned char>(byteAt(start + i)));
    };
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

ResultList::Position ResultList::wordEnd(Position position) const {
    const std::int64_t line = lineOf(position);
    const Position start = lineStart(line);
    const Position length = lineEnd(line) - start;
    Position to = position - start;
    const auto shown = [&](Position i) {
        return ShownCharacter(static_cast<unsigned char>(byteAt(start + i)));
    };
    if (to >= length) return position;
    if (IsWordSeparator(shown(to)))
        while (to < length && IsWordSeparator(shown(to))) ++to;
    else
        while (to < length && !shown(to).isSpace() && !IsWordSeparator(shown(to))) ++to;
    return start + to;
}

bool ResultList::moveByKey(QKeyEvent* event) {
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        enum Kind { Char, Word, Row, RowEdge, Document, Page } kind;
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
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::Page, 1},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::Page, -1},
    };
    for (const Move& move : kMoves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move)) continue;
        if (isEmpty()) return true;
        // Without Shift, a selection collapses at its edge in the direction moved.
        Position from = cursor_;
        if (!select && hasSelectedText() && (move.kind == Move::Char))
            from = move.direction > 0 ? std::max(anchor_, cursor_) : std::min(anchor_, cursor_);
        const bool collapsing = !select && hasSelectedText() && move.kind == Move::Char;
        Position to = from;
        const Row row = rowOf(cursor_);
        const QTextLine shown = layout(row.line)->lineAt(row.row);
        const qreal x = verticalX_ >= 0
                            ? verticalX_
                            : shown.cursorToX(static_cast<int>(cursor_ - lineStart(row.line)));
        bool keepX = false;
        std::optional<qreal> pagedFromY;
        switch (move.kind) {
            case Move::Char:
                if (!collapsing) to = from + move.direction;
                break;
            case Move::Word: {
                const std::int64_t line = lineOf(cursor_);
                const Layout laidOut = layout(line);
                const int at = static_cast<int>(cursor_ - lineStart(line));
                const int length = static_cast<int>(lineEnd(line) - lineStart(line));
                if (move.direction > 0)
                    to = at >= length ? cursor_ + 1
                                      : lineStart(line) +
                                            laidOut->nextCursorPosition(at, QTextLayout::SkipWords);
                else
                    to = at == 0 ? cursor_ - 1
                                 : lineStart(line) +
                                       laidOut->previousCursorPosition(at, QTextLayout::SkipWords);
                break;
            }
            case Move::Row: {
                const std::int64_t target = globalRow(row) + move.direction;
                // Up from the first row goes to the start, and down from the last row to the
                // end, only when it selects, as in a plain text edit; without Shift the caret
                // stays.
                if (target < 0) to = select ? 0 : cursor_;
                else if (target >= rows_.totalRows()) to = select ? characterCount() : cursor_;
                else to = positionInRow(rowNumbered(target), x);
                keepX = true;
                break;
            }
            case Move::Page: {
                // Pages in a row keep the height the caret had in the view at the first, as
                // in a plain text edit, even where the end of the list moved it in between.
                ensureCursorVisible();
                const qreal caretY = pageCaretY_ ? *pageCaretY_ : rowTop(row);
                to = positionInRow(pageRow(row, move.direction, caretY), x);
                pagedFromY = caretY;
                keepX = true;
                break;
            }
            case Move::RowEdge: {
                const auto [rowStart, rowEnd] = rowBounds(cursor_);
                to = move.direction < 0 ? rowStart : rowEnd;
                break;
            }
            case Move::Document: to = move.direction > 0 ? characterCount() : 0; break;
        }
        // Every key that extends the selection tells it, changed or not, as a text edit does.
        moveCursor(to, select, select ? Tell::Selection : Tell::Changes);
        if (pagedFromY) pageCaretY_ = pagedFromY;
        verticalX_ = keepX ? x : -1;
        ensureCursorVisible();
        if (select) copySelectionToPrimary();
        return true;
    }
    return false;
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
    } else if (!moveByKey(event)) {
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
    const Position selectionFrom = std::min(anchor_, cursor_);
    const Position selectionTo = std::max(anchor_, cursor_);
    painter.setPen(palette().color(QPalette::Text));

    qreal top = lineTop(top_.line);
    for (std::int64_t line = top_.line; line < lineCount() && top < area.bottom(); ++line) {
        const Layout laidOut = layout(line);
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
            if (hasFocus() && lineOf(cursor_) == line)
                laidOut->drawCursor(&painter, QPointF(0, top),
                                    static_cast<int>(cursor_ - lineStart(line)), 1);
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
    if (lineWidth() != laidOutWidth_) relayoutAll();
    else updateScrollBar();
}

void ResultList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        relayoutAll();
    }
}

void ResultList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    verticalX_ = -1;
    const QPointF point = event->position();
    const Position at = positionAt(point);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // The third click of a triple click takes the whole line, with its line break.
    if (tripleClick_.isActive() &&
        (point - doubleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        const std::int64_t line = lineOf(at);
        lineFrom_ = lineStart(line);
        lineTo_ = std::min(lineEnd(line) + 1, characterCount());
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

void ResultList::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    if (mightDrag_) {
        if ((point - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
        mightDrag_ = false;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setText(selectedText());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        return;
    }
    if (!(selectingWithMouse_ || selectingWords_ || selectingLines_) ||
        !(event->buttons() & Qt::LeftButton))
        return;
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
        scrollToRow(globalRow(top_) + (point.y() < 0 ? -1 : 1));
    } else {
        autoScroll_.stop();
    }
    const auto [anchor, position] = selectionDraggedTo(point);
    // Every move of a mouse that selects tells the selection, changed or not, as a text edit does.
    select(anchor, position, Tell::Selection);
}

std::pair<ResultList::Position, ResultList::Position> ResultList::selectionDraggedTo(
    QPointF point) const {
    const Position at = positionAt(point);
    if (selectingLines_) {
        // After a triple click it grows by whole lines from the line clicked.
        const std::int64_t line = lineOf(at);
        if (at < lineFrom_) return {lineTo_, lineStart(line)};
        return {lineFrom_, std::max(lineTo_, std::min(lineEnd(line) + 1, characterCount()))};
    }
    if (!selectingWords_) return {anchor_, at};
    // After a double click the selection grows by whole words from the word clicked: to the
    // nearer end of the word under the mouse, and not while the mouse is between words.
    if (at >= wordFrom_ && at <= wordTo_) return {wordFrom_, wordTo_};
    const std::pair unchanged{anchor_, cursor_};
    const std::int64_t line = lineOf(at);
    const Layout laidOut = layout(line);
    const int inLine = static_cast<int>(at - lineStart(line));
    const int length = static_cast<int>(lineEnd(line) - lineStart(line));
    if (inLine >= length) return unchanged;
    const int start = laidOut->previousCursorPosition(inLine + 1, QTextLayout::SkipWords);
    int end = start;
    const auto shown = [&](int i) {
        return ShownCharacter(static_cast<unsigned char>(byteAt(lineStart(line) + i)));
    };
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
    return {at < wordFrom_ ? wordTo_ : wordFrom_, lineStart(line) + nearer};
}

void ResultList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    autoScroll_.stop();
    if (mightDrag_) {
        mightDrag_ = false;
        moveCursor(positionAt(event->position()), false);
    }
    if (selectingWithMouse_ || selectingLines_) {
        copySelectionToPrimary();
        select(anchor_, cursor_, Tell::Selection);
    }
    selectingWords_ = false;
    selectingLines_ = false;
    selectingWithMouse_ = false;
    event->accept();
}

void ResultList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isEmpty()) return;
    mightDrag_ = false;
    const Position at = positionAt(event->position());
    wordFrom_ = wordStart(at);
    wordTo_ = wordEnd(wordFrom_);
    // The caret is told even where the press put it at the word's end already.
    select(wordFrom_, wordTo_, Tell::CaretAndSelection);
    copySelectionToPrimary();
    selectingWords_ = true;
    doubleClickAt_ = event->position();
    tripleClick_.start(QApplication::doubleClickInterval(), this);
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

QMenu* ResultList::createStandardContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* copyAction =
        menu->addAction(WithShortcut(QCoreApplication::translate("QWidgetTextControl", "&Copy"),
                                     QKeySequence::Copy),
                        this, &ResultList::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    copyAction->setEnabled(hasSelectedText());
    menu->addSeparator();
    QAction* selectAllAction = menu->addAction(
        WithShortcut(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                     QKeySequence::SelectAll),
        this, &ResultList::selectAll);
    selectAllAction->setObjectName(QStringLiteral("select-all"));
    selectAllAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-all")));
    selectAllAction->setEnabled(!isEmpty());
    return menu;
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
    if (event->timerId() == tripleClick_.timerId()) {
        tripleClick_.stop();
        return;
    }
    if (event->timerId() == autoScroll_.timerId()) {
        dragSelectionTo(viewport()->mapFromGlobal(QCursor::pos()));
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

}  // namespace wb
