#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "quick_row.h"

namespace wb {

// The answers as a table: the German field, then the other language's. Each row carries the
// list it came from (ListRole), so that a column of the list or a choice of lists can be
// added when several answer.
class QuickRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { German, Other, ColumnCount };
    enum Role {
        MarkRole = Qt::UserRole + 1,  // QPoint(start, length) of the marked part; (0, 0): none
        ListRole,                     // the name of the list the row came from
        TranslationRole,              // what copying the row gives
        NotesRole,                    // the notes shown after the field, "" for none
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row: each answer replaces the last.
    void setRows(std::vector<QuickRow> rows);
    const std::vector<QuickRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<QuickRow> rows_;
};

}  // namespace wb
