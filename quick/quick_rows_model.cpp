#include "quick_rows_model.h"

#include <QPoint>

namespace wb {

namespace {

// A field as the row shows it: the notes after the word, a blank between.
QString WithNotes(const QString& field, const QString& notes) {
    return notes.isEmpty() ? field : field + QLatin1Char(' ') + notes;
}

// "Haus {n} – house /haUs/".
QString PairOf(const QuickRow& row) {
    return QStringLiteral("%1 – %2").arg(WithNotes(row.german, row.germanNotes),
                                         WithNotes(row.other, row.otherNotes));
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
    if (role == SpokenRole) {
        QString pair = PairOf(row);
        if (showsLanguages_ && !row.listLabel.isEmpty())
            pair += QStringLiteral(" (%1)").arg(row.listLabel);
        return pair;
    }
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
        // What the cell shows, its notes after the word; the German one the pair, since a
        // screen reader told that a row has the focus reads its first cell alone when the row
        // is the one it read last (Orca reads the whole row only when the row changed).
        case Qt::AccessibleTextRole:
            return german ? PairOf(row) : WithNotes(row.other, row.otherNotes);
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
