#pragma once

#include <QStyledItemDelegate>

namespace wb {

// Draws a cell's text with its marked part (QuickRowsModel::MarkRole) in bold, followed by its
// notes (QuickRowsModel::NotesRole) in a lighter colour, and tells which character of the text
// stands at a point, for a click on a word.
class MarkedTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The character of the cell's text under `point` (view coordinates); -1 where there is none.
    qsizetype characterAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                          QPoint point) const;

private:
    struct Pieces {
        QString before, marked, after;
        QString notes;  // with the blank before them, "" for none
    };
    static Pieces PiecesOf(const QModelIndex& index);
    QRect textRect(const QStyleOptionViewItem& option) const;
};

}  // namespace wb
