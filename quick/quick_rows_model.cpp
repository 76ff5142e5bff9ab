#include "quick_rows_model.h"

#include <QPoint>

namespace wb {

namespace {

// A field as the row shows it: the notes after the word, a blank between.
QString WithNotes(const QString& field, const QString& notes) {
    return notes.isEmpty() ? field : field + QLatin1Char(' ') + notes;
}

}  // namespace

void QuickRowsModel::setRows(std::vector<QuickRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void QuickRowsModel::setShowsLanguages(bool shows) {
    if (shows == showsLanguages_) return;
    beginResetModel();
    showsLanguages_ = shows;
    endResetModel();
}

int QuickRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QuickRowsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return showsLanguages_ ? ColumnCount : Languages;
}

QVariant QuickRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const QuickRow& row = rows_[static_cast<std::size_t>(index.row())];
    // The same for each cell of the row.
    if (role == ListRole) return row.listName;
    if (role == TranslationRole) return row.translation();
    if (index.column() == Languages) {
        if (role == MarkRole) return QPoint(0, 0);
        const bool shown =
            role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole;
        return shown ? QVariant(row.listLabel) : QVariant();
    }
    const bool german = index.column() == German;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return german ? row.german : row.other;
        case Qt::AccessibleTextRole: {
            // A screen reader reading a cell hears the pair with the notes shown after each
            // word, the cell's own field first, and which list it came from when there are
            // several.
            const QString germanSpoken = WithNotes(row.german, row.germanNotes);
            const QString otherSpoken = WithNotes(row.other, row.otherNotes);
            QString pair = german ? QStringLiteral("%1 – %2").arg(germanSpoken, otherSpoken)
                                  : QStringLiteral("%1 – %2").arg(otherSpoken, germanSpoken);
            if (showsLanguages_ && !row.listLabel.isEmpty())
                pair += QStringLiteral(" (%1)").arg(row.listLabel);
            return pair;
        }
        case MarkRole: {
            const MarkedSpan mark = german ? row.germanMark : row.otherMark;
            return QPoint(static_cast<int>(mark.start), static_cast<int>(mark.length));
        }
        case NotesRole: return german ? row.germanNotes : row.otherNotes;
        default: return {};
    }
}

QVariant QuickRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case German: return tr("German");
        case Other: return tr("Translation");
        case Languages: return showsLanguages_ ? tr("Dictionary") : QVariant();
        default: return {};
    }
}

}  // namespace wb
