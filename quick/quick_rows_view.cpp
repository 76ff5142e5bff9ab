#include "quick_rows_view.h"

namespace wb {

void QuickRowsView::tellCurrentRow() {
    if (currentIndex().isValid()) QTableView::currentChanged(currentIndex(), currentIndex());
}

void QuickRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QTableView's own sends only the focus event a view without the focus must not send.
    QAbstractItemView::currentChanged(current, previous);
}

}  // namespace wb
