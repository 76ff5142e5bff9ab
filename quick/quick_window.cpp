/*
 * Carries a query from the field to the rows: a changed text reaches answer(), which searches,
 * fills the model, selects the first row and chooses one notice. Texts set by present() and
 * takeLateSelection() take the same path, with fillingQuery_ raised so that they do not count as
 * typing. Two single-shot timers follow an answer, one to look for suggestions when nothing was
 * found, the other to tell a screen reader the row after typing. The field keeps the focus, so
 * eventFilter() takes the keys that move through the rows or copy one before the field sees them.
 */
#include "quick_window.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "cp1252.h"
#include "marked_text_delegate.h"
#include "notice_box.h"
#include "quick_rows_view.h"

namespace wb {

QuickWindow::QuickWindow(QuickLookup& lookup, QWidget* parent)
    : QDialog(parent),
      lookup_(lookup),
      query_(new QLineEdit(this)),
      lists_(new QComboBox(this)),
      rows_(new QuickRowsView(this)),
      noticeBox_(new NoticeBox(this)),
      notice_(noticeBox_->label()),
      delegate_(new MarkedTextDelegate(this)) {
    setWindowTitle(tr("Look up a word"));
    query_->setAccessibleName(tr("Word to look up"));
    query_->setPlaceholderText(tr("Word to look up"));
    query_->setClearButtonEnabled(true);
    query_->installEventFilter(this);

    lists_->setAccessibleName(tr("Dictionaries searched"));
    lists_->setToolTip(tr("Dictionaries searched"));
    // Tab from the query field reaches it; the rows take no focus.
    connect(lists_, &QComboBox::currentIndexChanged, this, [this](int chosen) {
        // clear(), addItem() and setCurrentIndex() in showLists() change the index too. Answered
        // here, the emptied box (index -1) would lift the restriction before showLists() had read
        // it.
        if (fillingLists_) return;
        // Item 0 is all lists, so item 3 is list 2 of the lookup.
        lookup_.restrictTo(chosen > 0 ? std::optional<std::size_t>(chosen - 1) : std::nullopt);
        answer();
    });

    rows_->setModel(&model_);
    rows_->setItemDelegate(delegate_);
    rows_->setAccessibleName(tr("Answers"));
    rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows_->setSelectionMode(QAbstractItemView::SingleSelection);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows_->setShowGrid(false);
    rows_->setWordWrap(false);
    rows_->setAlternatingRowColors(true);
    rows_->verticalHeader()->hide();
    rows_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rows_->horizontalHeader()->setHighlightSections(false);
    // After setModel() and the Stretch for all sections: showLists() may give the Languages
    // section a mode of its own, which a later Stretch for all would undo.
    showLists();
    // The query field keeps the focus: Up and Down move through the rows from there.
    rows_->setFocusPolicy(Qt::NoFocus);
    rows_->viewport()->installEventFilter(this);

    notice_->setWordWrap(true);
    // Rich text for the links of showSuggestions(), so queries, words and problems are escaped
    // before they go into a notice.
    notice_->setTextFormat(Qt::RichText);
    notice_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(notice_, &QLabel::linkActivated, this,
            [this](const QString& link) { searchWord(QUrl::fromPercentEncoding(link.toUtf8())); });

    auto* queryLine = new QHBoxLayout;
    queryLine->addWidget(query_, 1);
    queryLine->addWidget(lists_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(queryLine);
    layout->addWidget(noticeBox_);
    layout->addWidget(rows_, 1);

    // Starting a running timer begins its wait anew, so each answered key puts the telling off by
    // another full interval.
    rowToTell_.setSingleShot(true);
    rowToTell_.setInterval(kRowToldAfterMs);
    connect(&rowToTell_, &QTimer::timeout, rows_, &QuickRowsView::tellCurrentRow);
    suggestionTimer_.setSingleShot(true);
    suggestionTimer_.setInterval(kSuggestionDelayMs);
    connect(&suggestionTimer_, &QTimer::timeout, this, &QuickWindow::showSuggestions);
    connect(query_, &QLineEdit::textChanged, this, [this] {
        // A clicked word or suggestion comes through here without the flag and so counts as typed:
        // a late selection no longer replaces it.
        if (!fillingQuery_) {
            typedSincePresented_ = true;
            selectionProblem_.clear();
        }
        answer();
    });

    const QFontMetrics metrics(font());
    resize(metrics.averageCharWidth() * 70, metrics.height() * 22);
}

void QuickWindow::listsChanged() {
    showLists();
    answer();
}

void QuickWindow::showLists() {
    fillingLists_ = true;
    lists_->clear();
    lists_->addItem(tr("All dictionaries"));
    for (std::size_t list = 0; list < lookup_.listCount(); ++list)
        lists_->addItem(lookup_.listLabel(list));
    const std::optional<std::size_t> only = lookup_.restriction();
    lists_->setCurrentIndex(only ? static_cast<int>(*only) + 1 : 0);
    fillingLists_ = false;
    const bool several = lookup_.listCount() > 1;
    lists_->setVisible(several);
    model_.setShowsLanguages(several);
    // The section exists only once the model shows the column, so this has to follow
    // setShowsLanguages().
    if (several)
        rows_->horizontalHeader()->setSectionResizeMode(QuickRowsModel::Languages,
                                                        QHeaderView::ResizeToContents);
}

void QuickWindow::present(const QString& selection) {
    const SelectionQuery taken = QueryFromSelection(selection);
    fillingQuery_ = true;
    // Set before the text, because the answer() that setText() triggers already shows it.
    selectionNotice(taken.problem);
    query_->setText(taken.query);
    fillingQuery_ = false;
    // setText answers only a changed text.
    answer();
    // After answer(), whose notice and selected row it reads, and before the field gets the focus,
    // when the description is read out.
    describeForScreenReader();
    query_->selectAll();
    query_->setFocus();
    typedSincePresented_ = false;
    // Starts the time in which takeLateSelection() may still replace the query.
    sincePresented_.start();
    show();
    raise();
    activateWindow();
}

// The timer is invalid until the first present(), so nothing is wanted before it. At exactly 1000
// ms a selection is still taken, at 1001 no longer.
bool QuickWindow::wantsLateSelection() const {
    return !typedSincePresented_ && sincePresented_.isValid() &&
           sincePresented_.elapsed() <= kLateSelectionMs && isVisible();
}

void QuickWindow::takeLateSelection(const QString& selection) {
    if (!wantsLateSelection()) return;
    const SelectionQuery taken = QueryFromSelection(selection);
    // A selection that is too long or not text gives an empty query, so it leaves both the field
    // and its notice as they were.
    if (taken.query.isEmpty() || taken.query == query_->text()) return;
    fillingQuery_ = true;
    selectionNotice(taken.problem);
    // The text is known to differ here, so textChanged runs answer() and no call of its own is
    // needed, unlike in present().
    query_->setText(taken.query);
    fillingQuery_ = false;
    query_->selectAll();
}

void QuickWindow::selectionNotice(SelectionQuery::Problem problem) {
    switch (problem) {
        case SelectionQuery::Problem::None:
        case SelectionQuery::Problem::NotInList:  // said by answer(), as for a typed query
            selectionProblem_.clear();
            break;
        case SelectionQuery::Problem::TooLong:
            selectionProblem_ = tr("The selection is too long to look up. Type a word.");
            break;
        case SelectionQuery::Problem::NotText:
            selectionProblem_ = tr("The selection is not text. Type a word.");
            break;
        case SelectionQuery::Problem::ManyLines:
            selectionProblem_ = tr("The selection has several lines; its first is looked up.");
            break;
    }
}

void QuickWindow::answer() {
    // Suggestions still waited for belong to the previous query.
    suggestionTimer_.stop();
    QElapsedTimer took;
    took.start();
    // Blanks at the ends and doubled ones do not count: "  das   Haus " is searched as "das Haus".
    // The field itself keeps what was typed.
    const QString query = query_->text().simplified();
    model_.setRows(lookup_.find(query));
    // With the first row selected, Enter copies it without any move through the rows.
    if (model_.rowCount() > 0) rows_->selectRow(0);
    // Taken before the notice is chosen, so only the search and the filling of the rows count.
    lastAnswerUs_ = took.nsecsElapsed() / 1000;

    // One notice at a time, the most basic cause first: no list, then an unreadable one. What was
    // wrong with the selection is said only when the query is empty or has rows; a first line of
    // several that finds nothing gets the "Nothing found" notice instead.
    if (!listProblem_.isEmpty()) {
        showNotice(listProblem_.toHtmlEscaped());
    } else if (!lookup_.problem().isEmpty()) {
        showNotice(tr("The word list cannot be read: %1").arg(lookup_.problem().toHtmlEscaped()));
    } else if (query.isEmpty() || model_.rowCount() > 0) {
        showNotice(selectionProblem_.toHtmlEscaped());
    } else if (!Utf8ToCp1252Exactly(query.toStdString())) {
        // No suggestions are started for such a query.
        showNotice(
            tr("“%1” holds characters that no word of the list holds.").arg(query.toHtmlEscaped()));
    } else {
        showNotice(tr("Nothing found for “%1”.").arg(query.toHtmlEscaped()));
        suggestionTimer_.start();
    }
    // Typed: the first answer is read once the user rests.
    if (typedSincePresented_ && model_.rowCount() > 0) rowToTell_.start();
}

void QuickWindow::showSuggestions() {
    const QString query = query_->text().simplified();
    const QStringList words = lookup_.suggestions(query);
    // Without words to offer, the plain "Nothing found" notice of answer() stays.
    if (words.isEmpty() || model_.rowCount() > 0) return;
    // Each word goes in twice: percent-encoded as the link's target, which the linkActivated
    // handler decodes, and escaped as its text. "schön" has the target "sch%C3%B6n".
    QStringList links;
    for (const QString& word : words)
        links.append(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(QString::fromUtf8(QUrl::toPercentEncoding(word)), word.toHtmlEscaped()));
    showNotice(tr("Nothing found for “%1”. Perhaps: %2")
                   .arg(query.toHtmlEscaped(), links.join(QStringLiteral(", "))));
}

void QuickWindow::showNotice(const QString& text) { noticeBox_->say(text); }

void QuickWindow::moveSelection(int step) {
    const int count = model_.rowCount();
    // With no rows the upper bound below would be -1, less than the lower one, which std::clamp
    // does not allow.
    if (count == 0) return;
    const QModelIndexList selected = rows_->selectionModel()->selectedRows();
    const int current = selected.isEmpty() ? -1 : selected.first().row();
    // Stops at the ends instead of wrapping: from row 2 of 4, a step of 10 gives 12 and so row 3.
    // With nothing selected, current is -1, and both Up and Down lead to row 0.
    const int next = std::clamp(current + step, 0, count - 1);
    rows_->selectRow(next);
    rows_->scrollTo(model_.index(next, 0));
    // The row is told right below, so the telling put off by answer() would only repeat it.
    rowToTell_.stop();
    rows_->tellCurrentRow();
}

QString QuickWindow::selectedRowSpoken() const {
    const QModelIndexList selected = rows_->selectionModel()->selectedRows();
    return selected.isEmpty() ? QString()
                              : selected.first().data(QuickRowsModel::SpokenRole).toString();
}

void QuickWindow::describeForScreenReader() {
    // Read with the field when it gets the focus: the notice, else the first answer.
    const QString notice = noticeBox_->isHidden() ? QString() : notice_->accessibleName();
    query_->setAccessibleDescription(notice.isEmpty() ? selectedRowSpoken() : notice);
}

// False, with the clipboard untouched, when no row is selected: Enter then leaves the window open,
// and Copy goes on to its usual handling.
bool QuickWindow::copySelectedRow() {
    const QModelIndexList selected = rows_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return false;
    QGuiApplication::clipboard()->setText(
        selected.first().data(QuickRowsModel::TranslationRole).toString());
    return true;
}

void QuickWindow::searchWord(const QString& word) {
    if (word.isEmpty()) return;
    // Answered through textChanged; the word already in the field changes nothing and is not
    // searched again.
    query_->setText(word);
    query_->setFocus();
}

void QuickWindow::clickedAt(QPoint point) {
    const QModelIndex index = rows_->indexAt(point);
    // The languages of a row are no word of the list.
    if (!index.isValid() || index.column() == QuickRowsModel::Languages) return;
    // The delegate finds the character under the point from the cell's rectangle and font, so the
    // option describes the clicked cell.
    QStyleOptionViewItem option;
    option.initFrom(rows_);
    option.font = rows_->font();
    option.rect = rows_->visualRect(index);
    option.widget = rows_;
    const qsizetype at = delegate_->characterAt(option, index, point);
    searchWord(WordAt(index.data(Qt::DisplayRole).toString(), at));
}

bool QuickWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rows_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) clickedAt(mouse->position().toPoint());
        // Passed on, so the view still handles the release itself.
        return false;
    }
    if (watched == query_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up: moveSelection(-1); return true;
            case Qt::Key_Down: moveSelection(1); return true;
            case Qt::Key_PageUp: moveSelection(-10); return true;
            case Qt::Key_PageDown: moveSelection(10); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter is consumed even when there was nothing to copy, so it does not reach the
                // dialog.
                if (copySelectedRow()) close();
                return true;
            default: break;
        }
        // The row's translation, not the query: the field holds what was just selected.
        if (key->matches(QKeySequence::Copy) && copySelectedRow()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Gets the keys that the focused widget left unhandled, so Escape works from the field, and Copy
// also while the choice of lists has the focus.
void QuickWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->matches(QKeySequence::Copy) && copySelectedRow()) return;
    QDialog::keyPressEvent(event);
}

void QuickWindow::hideEvent(QHideEvent* event) {
    // Otherwise a timer could still search the list or speak to a screen reader for a window no
    // longer shown.
    suggestionTimer_.stop();
    rowToTell_.stop();
    emit hidden();
    QDialog::hideEvent(event);
}

void QuickWindow::changeEvent(QEvent* event) {
    // The palette may change while the program stays (a dark theme chosen).
    if (event->type() == QEvent::PaletteChange) rows_->viewport()->update();
    QDialog::changeEvent(event);
}

}  // namespace wb
