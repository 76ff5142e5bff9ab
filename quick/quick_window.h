#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "quick_lookup.h"
#include "quick_rows_model.h"
#include "quick_rows_view.h"
#include "selection_query.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace wb {

class MarkedTextDelegate;
class NoticeBox;

// The small window a shortcut opens: a query field filled from the selection (beside it, with
// several lists, the choice of all of them or one), the answers of the forgiving search below
// it as the user types, and a line for what there is to say
// (nothing found and the words offered instead, a selection that could not be taken). Closing
// hides it: the program stays for the next shortcut. A dialog, as a screen reader should
// announce it: a small window that asks one thing.
class QuickWindow : public QDialog {
    Q_OBJECT
public:
    explicit QuickWindow(QuickLookup& lookup, QWidget* parent = nullptr);

    // Fills the query field from `selection` (all of it selected, so that typing replaces it),
    // answers it, and shows the window in front. Until the user types, a selection that
    // arrives soon after (a compositor that hands it over only once the window has the focus)
    // replaces it through takeLateSelection().
    void present(const QString& selection);
    // Why there is no list to search (its first import failed); empty when there is one.
    void setListProblem(const QString& problem) { listProblem_ = problem; }
    // A selection that came after present(); ignored once the user typed or after a moment.
    void takeLateSelection(const QString& selection);
    // Whether a selection that came now would be taken. Another program's selection may be
    // megabytes, handed over slowly: it is read only when it would be taken, never while the
    // window waits hidden, whose next start must be answered at once.
    bool wantsLateSelection() const;

    // Answers the query in the field again (the lists gained their index or base forms).
    void answerAgain() { answer(); }
    // The lookup's lists were replaced (QuickLookup::setSources): shows the new ones in the
    // choice and the columns, and answers again.
    void listsChanged();

    QLineEdit* queryField() const { return query_; }
    QTableView* rowsView() const { return rows_; }
    QLabel* noticeLabel() const { return notice_; }
    // All lists (its first item), or one of them (the next ones, in the lookup's order);
    // hidden when there is one list only. The choice stays while the program waits.
    QComboBox* listChoice() const { return lists_; }
    const QuickRowsModel& model() const { return model_; }
    // How long the last query took from the key to its rows in the model, in microseconds.
    qint64 lastAnswerMicroseconds() const { return lastAnswerUs_; }

    // How long after present() a selection may still replace the query.
    static constexpr int kLateSelectionMs = 1000;
    // How long typing rests before the words to offer instead are looked for (they read the
    // whole list).
    static constexpr int kSuggestionDelayMs = 250;
    // How long typing rests before a screen reader is told the first answer (it would
    // otherwise interrupt the letters it echoes).
    static constexpr int kRowToldAfterMs = 500;

signals:
    // Closed: the program waits for the next shortcut.
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void answer();
    void showLists();
    void showSuggestions();
    void showNotice(const QString& text);
    void selectionNotice(SelectionQuery::Problem problem);
    void moveSelection(int step);
    // Puts what a screen reader should read with the query field when the window comes (the
    // notice, else the first answer) into the field's description.
    void describeForScreenReader();
    // The selected row as a screen reader reads it; empty when none is.
    QString selectedRowSpoken() const;
    bool copySelectedRow();
    void searchWord(const QString& word);
    void clickedAt(QPoint point);

    QuickLookup& lookup_;
    QuickRowsModel model_;
    QLineEdit* query_;
    QComboBox* lists_;
    QuickRowsView* rows_;
    NoticeBox* noticeBox_;
    QLabel* notice_;
    MarkedTextDelegate* delegate_;
    QTimer suggestionTimer_;
    QTimer rowToTell_;
    QElapsedTimer sincePresented_;
    bool typedSincePresented_ = false;
    bool fillingQuery_ = false;
    bool fillingLists_ = false;
    QString selectionProblem_;
    QString listProblem_;
    qint64 lastAnswerUs_ = 0;
};

}  // namespace wb
