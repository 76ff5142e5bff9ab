/*
 * Paints a cell as pieces of text set side by side, the marked one in bold and the notes last,
 * over the background the style draws. PiecesOf cuts the text and textRect gives the area it
 * stands in. Painting and finding the character under a point use both, so a click is measured
 * with the pieces, fonts and left edge that were painted; the width hint adds up the same pieces.
 */
#include "marked_text_delegate.h"

#include <QApplication>
#include <QPainter>

#include "quick_rows_model.h"

namespace wb {

namespace {

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

}  // namespace

MarkedTextDelegate::Pieces MarkedTextDelegate::PiecesOf(const QModelIndex& index) {
    const QString text = index.data(Qt::DisplayRole).toString();
    const QPoint mark = index.data(QuickRowsModel::MarkRole).toPoint();
    // The mark arrives as (start, length) in a QPoint and is held within the text. For 8
    // characters, the mark (6, 5) becomes start 6 and length 2, which leaves nothing after it; a
    // cell without a mark reads as (0, 0), so its whole text lands in the last piece, unmarked.
    const qsizetype start = std::clamp<qsizetype>(mark.x(), 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(mark.y(), 0, text.size() - start);
    const QString notes = index.data(QuickRowsModel::NotesRole).toString();
    return {text.left(start), text.mid(start, length), text.mid(start + length),
            notes.isEmpty() ? QString() : QLatin1Char(' ') + notes};
}

QRect MarkedTextDelegate::textRect(const QStyleOptionViewItem& option) const {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    return option.rect.adjusted(margin, 0, -margin, 0);
}

void MarkedTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // initStyleOption() has just filled in the text; left there, the style would draw it too,
    // beneath the pieces.
    background.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const Pieces pieces = PiecesOf(index);
    const QRect rect = textRect(option);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(rect);
    painter->setPen(option.palette.color(
        option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled,
        selected ? QPalette::HighlightedText : QPalette::Text));
    int x = rect.left();
    // A row wider than its column ends in "…" where it is cut, not in half a letter.
    const int ellipsisWidth = QFontMetrics(option.font).horizontalAdvance(QString(QChar(0x2026)));
    bool cut = false;
    const auto draw = [&](const QString& piece, const QFont& font) {
        if (piece.isEmpty() || cut) return;
        painter->setFont(font);
        const QFontMetrics metrics(font);
        // right() is the last pixel inside, hence the + 1: in a rect from 10 to 109, a piece at x
        // = 30 has 80 pixels.
        const QRect at(x, rect.top(), rect.right() - x + 1, rect.height());
        QString shown = piece;
        const int advance = metrics.horizontalAdvance(piece);
        // In that rect a piece of 40 pixels at x = 70 ends exactly at the edge and is drawn whole;
        // one of 41 is elided, and cut keeps the later pieces from being drawn past the ellipsis.
        if (x + advance > rect.right() + 1) {
            shown = metrics.elidedText(piece, Qt::ElideRight, at.width());
            // Too narrow for a letter and the ellipsis: the ellipsis alone, where it fits.
            if (shown.isEmpty() && at.width() >= ellipsisWidth) shown = QString(QChar(0x2026));
            cut = true;
        }
        painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        x += advance;
    };
    draw(pieces.before, option.font);
    draw(pieces.marked, Bold(option.font));
    draw(pieces.after, option.font);
    // The notes tell about the word, not what was found: lighter, as a placeholder is.
    QColor notesColour = painter->pen().color();
    if (!selected) notesColour = option.palette.color(QPalette::PlaceholderText);
    else notesColour.setAlphaF(0.7F);
    painter->setPen(notesColour);
    draw(pieces.notes, option.font);
    painter->restore();
}

QSize MarkedTextDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const Pieces pieces = PiecesOf(index);
    const QFontMetrics normal(option.font);
    const int width = normal.horizontalAdvance(pieces.before + pieces.after + pieces.notes) +
                      QFontMetrics(Bold(option.font)).horizontalAdvance(pieces.marked);
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // The base hint measures the display text without the bold and the notes, so the wider of the
    // two counts: pieces of 120 pixels in a rect 24 high ask for at least 132.
    return {std::max(base.width(), width + option.rect.height() / 2), base.height()};
}

qsizetype MarkedTextDelegate::characterAt(const QStyleOptionViewItem& option,
                                          const QModelIndex& index, QPoint point) const {
    const QRect rect = textRect(option);
    if (!rect.contains(point)) return -1;
    const Pieces pieces = PiecesOf(index);
    int x = rect.left();
    qsizetype offset = 0;
    // The notes are left out, so a point on them, or in the blank space behind the text, falls
    // through to -1.
    for (const auto& [piece, font] :
         {std::pair{pieces.before, option.font}, std::pair{pieces.marked, Bold(option.font)},
          std::pair{pieces.after, option.font}}) {
        const QFontMetrics metrics(font);
        for (qsizetype i = 0; i < piece.size(); ++i) {
            // Each prefix is measured whole instead of adding up single letters, since kerning
            // makes the sums differ. The first prefix that ends right of the point holds the
            // character: index 2 of the marked piece after 4 characters gives 6.
            const int right =
                rect.left() + (x - rect.left()) + metrics.horizontalAdvance(piece.left(i + 1));
            if (point.x() < right) return offset + i;
        }
        x += metrics.horizontalAdvance(piece);
        offset += piece.size();
    }
    return -1;
}

}  // namespace wb
