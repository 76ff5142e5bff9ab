/*
 * Answers assistive technology's questions about a ResultList through Qt's accessibility text
 * interface, holding no copy of the text or of the selection. InstallResultListAccessible
 * registers a factory, which makes one adapter for a list when Qt asks for it. Each query then
 * reads the list afresh, and requests that move the caret or select go through the list's
 * setCursorPosition, so they scroll the view too. The text-by-unit queries share unitAt, which
 * finds the bounds, and textAtOffset, which cuts long answers.
 */
#include "result_list_accessible.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>

#include "result_list.h"

namespace wb {

namespace {

using Position = ResultList::Position;

// The list counts places in 64 bits while Qt's interface takes int, so a place beyond INT_MAX is
// reported as INT_MAX rather than wrapping to a negative one.
int ToInt(Position value) { return static_cast<int>(std::clamp<Position>(value, 0, INT_MAX)); }

// Offsets are places in the list's text, which is all its lines joined by "\n". Nothing here
// fetches the whole text unless it is asked for: the list may hold millions of lines.
class ResultListAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultListAccessible(ResultList* list)
        : QAccessibleWidget(list, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: with two base classes the text interface lies at its own address
        // inside the object, and a void pointer made from plain `this` would not point to it.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // The text interface.
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // The offsets were zeroed first, so an unknown index or no selection yields the empty
        // range 0 to 0.
        if (index != 0 || !list()->hasSelectedText()) return;
        *startOffset = ToInt(std::min(list()->anchorPosition(), list()->cursorPosition()));
        *endOffset = ToInt(std::max(list()->anchorPosition(), list()->cursorPosition()));
    }
    int selectionCount() const override { return list()->hasSelectedText() ? 1 : 0; }
    // The list has a single selection, so adding one replaces what was selected.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override {
        // Setting the caret where it already stands, without keepAnchor, brings the anchor to it
        // and so ends the selection.
        if (index == 0) list()->setCursorPosition(list()->cursorPosition());
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index != 0) return;
        // The order matters: the first call puts down the anchor, the second moves the caret away
        // from it. With offsets 9 and 5 the anchor is 9 and the caret 5, and selection() still
        // reports 5 to 9.
        list()->setCursorPosition(startOffset);
        list()->setCursorPosition(endOffset, true);
    }

    int cursorPosition() const override { return ToInt(list()->cursorPosition()); }
    void setCursorPosition(int position) override { list()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override {
        const Position from = std::clamp<Position>(startOffset, 0, list()->characterCount());
        return list()->text(from, std::min<Position>(endOffset, from + kMaxAccessibleCharacters));
    }
    int characterCount() const override { return ToInt(list()->characterCount()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        const auto [from, to] = unitAt(offset, boundary);
        // The end handed back is the clipped one, so the offsets match the returned text and a
        // caller can ask on from there.
        const Position clippedTo = std::min(to, from + kMaxAccessibleCharacters);
        *startOffset = ToInt(from);
        *endOffset = ToInt(clippedTo);
        return list()->text(from, clippedTo);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        const Position at = unitAt(offset, boundary).first;
        if (at <= 0) {
            *startOffset = *endOffset = 0;
            return {};
        }
        // The character just before this unit belongs to the previous one, so the unit around it
        // is the answer.
        return textAtOffset(ToInt(at - 1), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        // For the lines "ab" and "cd", offset 0 by paragraph gives 0 to 2. Place 2, the separator,
        // still belongs to the first line, so the loop steps to 3, where "cd" begins. After the
        // last unit the answer is empty, at the end of the text.
        const auto [from, to] = unitAt(offset, boundary);
        // A line or a row ends before its separator, and a row broken at a blank before the
        // blank: the next unit begins after it.
        Position after = to;
        while (after < list()->characterCount() && unitAt(after, boundary).first == from) ++after;
        if (after >= list()->characterCount()) {
            *startOffset = *endOffset = characterCount();
            return {};
        }
        return textAtOffset(ToInt(after), boundary, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override {
        const QRectF box = list()->characterRect(offset);
        if (box.isNull()) return {};
        // The list measures in viewport coordinates, while assistive technology expects the
        // screen's.
        return QRect(list()->viewport()->mapToGlobal(box.topLeft().toPoint()), box.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const Position at = list()->characterAt(list()->viewport()->mapFromGlobal(point));
        // The -1 for no character is passed on by hand, since ToInt would make it 0, a real place.
        return at < 0 ? -1 : ToInt(at);
    }
    // Moves the caret to the start of the substring, which scrolls it into view and drops any
    // selection.
    void scrollToSubstring(int startIndex, int) override { list()->setCursorPosition(startIndex); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        // One font and one colour throughout.
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    ResultList* list() const { return static_cast<ResultList*>(widget()); }

    // The character, word, sentence, row on screen or line around `offset`; a line is one
    // result, and neither a row nor a line takes in the separator after it.
    std::pair<Position, Position> unitAt(Position offset,
                                         QAccessible::TextBoundaryType boundary) const {
        const Position count = list()->characterCount();
        if (list()->isEmpty() || boundary == QAccessible::NoBoundary) return {0, count};
        // The end of the text is a valid place, where the caret may stand; the character there is
        // the empty range.
        offset = std::clamp<Position>(offset, 0, count);
        const std::int64_t line = list()->lineOf(offset);
        const Position start = list()->lineStart(line);
        const Position end = list()->lineEnd(line);
        switch (boundary) {
            case QAccessible::CharBoundary: return {offset, std::min(offset + 1, count)};
            case QAccessible::LineBoundary: return list()->rowBounds(offset);
            case QAccessible::WordBoundary:
            case QAccessible::SentenceBoundary: {
                const QString shown = list()->text(start, end);
                QTextBoundaryFinder finder(boundary == QAccessible::WordBoundary
                                               ? QTextBoundaryFinder::Word
                                               : QTextBoundaryFinder::Sentence,
                                           shown);
                finder.setPosition(static_cast<qsizetype>(offset - start));
                // In "ab cd", offset 1 gives the word 0 to 2. The end of the line is a boundary
                // too but begins no word, so from there the finder steps back to the last one;
                // otherwise the unit would be empty.
                qsizetype from = finder.isAtBoundary() && finder.position() < shown.size()
                                     ? finder.position()
                                     : finder.toPreviousBoundary();
                // Looking backwards moved the finder, so it is set back before looking ahead.
                finder.setPosition(static_cast<qsizetype>(offset - start));
                qsizetype to = finder.toNextBoundary();
                // The finder returns -1 when there is no further boundary, as in an empty line;
                // the unit then ends at the line's own bounds.
                if (from < 0) from = 0;
                if (to < 0) to = shown.size();
                return {start + from, start + to};
            }
            case QAccessible::ParagraphBoundary:
            default: return {start, end};
        }
    }
};

QAccessibleInterface* MakeResultListAccessible(const QString&, QObject* object) {
    auto* list = qobject_cast<ResultList*>(object);
    // Null for any other object leaves it to Qt's other factories.
    return list ? new ResultListAccessible(list) : nullptr;
}

}  // namespace

void InstallResultListAccessible() {
    // Every ResultList constructor calls this; the static's initialiser runs at the first call
    // only, so later lists share the one factory.
    static const bool installed = [] {
        QAccessible::installFactory(MakeResultListAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace wb
