#pragma once

#include <QTableView>

namespace wb {

// The rows of answers below the query field. They never take the keyboard's focus: the field
// keeps it, and Up and Down move through the rows from there. So the view does not tell a
// screen reader that a row has the focus whenever its current row changes, as QTableView
// does (which took the screen reader from the field at every answer, before it had read it):
// the window tells it when the user moves to a row, or rests after typing.
class QuickRowsView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    // Tells a screen reader that the current row has the focus, which it reads.
    void tellCurrentRow();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace wb
