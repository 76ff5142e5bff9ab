#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "quick_row.h"

namespace wb {

// The answers as a table: the German field, then the other language's, and when several lists
// answer, the languages of the list each row came from. Each row carries that list's name too
// (ListRole).
class QuickRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { German, Other, Languages, ColumnCount };
    enum Role {
        MarkRole = Qt::UserRole + 1,  // QPoint(start, length) of the marked part; (0, 0): none
        ListRole,                     // the name of the list the row came from
        TranslationRole,              // what copying the row gives
        NotesRole,                    // the notes shown after the field, "" for none
        // The row as one text, the same for each cell: "Haus {n} – house /haUs/", with the
        // list's languages after it in brackets when there are several lists.
        SpokenRole,
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row: each answer replaces the last.
    void setRows(std::vector<QuickRow> rows);
    const std::vector<QuickRow>& rows() const { return rows_; }
    // Whether the column Languages is there (several lists answer); it is not by default.
    void setShowsLanguages(bool shows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<QuickRow> rows_;
    bool showsLanguages_ = false;
};

}  // namespace wb
