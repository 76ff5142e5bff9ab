#include "quick_rows_model.h"

#include <QPoint>

namespace wb {

void QuickRowsModel::setRows(std::vector<QuickRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int QuickRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QuickRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuickRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QuickRow& row = rows_[static_cast<std::size_t>(index.row())];
    const bool german = index.column() == German;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return german ? row.german : row.other;
        case Qt::AccessibleTextRole:
            // A screen reader reading a cell hears the pair, the cell's own field first.
            return german ? QStringLiteral("%1 – %2").arg(row.german, row.other)
                          : QStringLiteral("%1 – %2").arg(row.other, row.german);
        case MarkRole: {
            const MarkedSpan mark = german ? row.germanMark : row.otherMark;
            return QPoint(static_cast<int>(mark.start), static_cast<int>(mark.length));
        }
        case ListRole: return row.listName;
        case TranslationRole: return row.translation();
        case NotesRole: return german ? row.germanNotes : row.otherNotes;
        default: return {};
    }
}

QVariant QuickRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == German ? tr("German") : tr("Translation");
}

}  // namespace wb
