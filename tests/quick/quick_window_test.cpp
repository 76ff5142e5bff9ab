// The quick window on a small list, driven by keys and clicks as a user drives it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <atomic>
#include <future>
#include <optional>

#include "base_forms.h"
#include "base_forms_in_background.h"
#include "list_notes.h"
#include "marked_text_delegate.h"
#include "quick_window.h"
#include "temp_dir.h"

namespace wb {
namespace {

// One entry to a line: the German field, a bar, the other field. The words overlap on purpose.
// "Haus" is all of one field and the start of "Hausboot", and "window" is all of one field and the
// end of "turn-tilt window", so a query gives several rows in a known order. The tests state exact
// row counts, so a new line sharing a word with these changes their results.
constexpr const char* kList =
    "Haus|house\r\n"
    "Hausboot|houseboat\r\n"
    "Katze|cat\r\n"
    "Dreh-Kipp-Fenster|turn-tilt window\r\n"
    "Fenster|window\r\n"
    "Schmetterling|butterfly\r\n"
    "gehen|to go\r\n";

// A list of the fixture: its file in the scratch folder, its lines, its name and label.
struct FixtureList {
    std::string file;
    std::string lines;
    // Comes back from a row as its ListRole, "de-en" for instance.
    QString name;
    // Shown in the column of the languages and in the choice of lists. The fixture of a single
    // list leaves it empty, as the window then shows neither.
    QString label;
    // The side file of its notes, when there is one.
    std::optional<std::string> notes = std::nullopt;
};

// GoogleTest builds this anew for each test, so no query, restriction or dropped search carries
// over to the next one. The clipboard belongs to the application and does carry over, which is why
// tests that check it first put "before" or a known text there.
class QuickWindowTest : public ::testing::Test {
protected:
    explicit QuickWindowTest(const std::string& list = kList,
                             const std::optional<std::string>& notes = std::nullopt)
        : QuickWindowTest(std::vector<FixtureList>{{"woerter.txt", list, "de-en", {}, notes}}) {}
    // The steps build on each other: sourceOf() writes the files, the lookup takes over the
    // sources that read them, and the window is given a lookup that is already prepared. The tests
    // can therefore query right after present().
    explicit QuickWindowTest(const std::vector<FixtureList>& lists) : folder_(false) {
        std::vector<QuickSource> sources;
        for (const FixtureList& list : lists) sources.push_back(sourceOf(list));
        lookup_ = std::make_unique<QuickLookup>(std::move(sources));
        lookup_->prepare();
        window_ = std::make_unique<QuickWindow>(*lookup_);
    }

    // Writes the list's file at once but makes no search: it hands back a function that makes one
    // when called. Each call builds a new ForgivingSearch, so the same source serves again after
    // the lookup has dropped its searches.
    QuickSource sourceOf(const FixtureList& list) const {
        folder_.write(list.file, list.lines);
        if (list.notes) folder_.write(list.file + ".notes", *list.notes);
        // A string of its own, captured by value below, because the returned function is called
        // after `list`, often a temporary, is gone.
        const std::string path = (folder_.path() / list.file).string();
        return {list.name,
                [path] {
                    return std::make_unique<ForgivingSearch>(
                        path, [] { return std::make_unique<BaseForms>(std::string()); });
                },
                list.label};
    }

    QString cell(int row, int column) const {
        return window_->model().index(row, column).data().toString();
    }
    // -1 when no row is selected. selectedRows() counts a row only when all its columns are
    // selected, so a single selected cell gives -1 too.
    int selectedRow() const {
        const QModelIndexList rows = window_->rowsView()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // The keys go straight to the query field, whichever widget has the focus. Up, Down and Return
    // sent this way show that the rows can be worked while the caret stays in the field.
    void type(const QString& text) { QTest::keyClicks(window_->queryField(), text); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window_->queryField(), k, modifiers);
    }

    // The order of these three matters. Members are destroyed from the last to the first: the
    // window goes before the lookup it was given by reference, and the lookup before the folder
    // that holds its files.
    test::TempDir folder_;
    std::unique_ptr<QuickLookup> lookup_;
    std::unique_ptr<QuickWindow> window_;
};

// The blanks and the line break around the selection must be gone from the field. The waiting
// comes first because focus and visibility mean something only once the window is on the screen.
TEST_F(QuickWindowTest, OpensOnTheSelectionSelectedAndAnswersIt) {
    window_->present(QStringLiteral("  Haus\n"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Haus"));
    EXPECT_EQ(window_->queryField()->selectedText(), QStringLiteral("Haus"));
    EXPECT_TRUE(window_->queryField()->hasFocus());
    ASSERT_EQ(window_->model().rowCount(), 2);
    EXPECT_EQ(cell(0, QuickRowsModel::German), QStringLiteral("Haus"));
    EXPECT_EQ(cell(0, QuickRowsModel::Other), QStringLiteral("house"));
    EXPECT_EQ(cell(1, QuickRowsModel::German), QStringLiteral("Hausboot"));
    // The mark is a stretch of characters kept in a QPoint: the first four of "Hausboot", the part
    // that "Haus" matched.
    EXPECT_EQ(window_->model().index(1, 0).data(QuickRowsModel::MarkRole).toPoint(), QPoint(0, 4));
    EXPECT_EQ(window_->model().index(1, 0).data(QuickRowsModel::ListRole).toString(),
              QStringLiteral("de-en"));
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_FALSE(window_->noticeLabel()->isVisible());
}

// present() leaves "Haus" selected, so the first key typed replaces it; without the selection the
// two words would run together in the field. The rows are checked with no wait in between, so the
// answer has to be in the model when the key event returns.
TEST_F(QuickWindowTest, TypingReplacesTheSelectionAndEachAnswerTheLast) {
    window_->present(QStringLiteral("Haus"));
    type(QStringLiteral("Katze"));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Katze"));
    ASSERT_EQ(window_->model().rowCount(), 1);
    EXPECT_EQ(cell(0, QuickRowsModel::Other), QStringLiteral("cat"));
    // An English word is found too; the German field is then what is copied.
    window_->queryField()->selectAll();
    type(QStringLiteral("butterfly"));
    ASSERT_EQ(window_->model().rowCount(), 1);
    EXPECT_EQ(window_->model().index(0, 0).data(QuickRowsModel::TranslationRole).toString(),
              QStringLiteral("Schmetterling"));
}

// "Haus" gives row 0, "Haus", and row 1, "Hausboot". The keys go 0, 1, 1, 0, 1, so Return copies
// "houseboat", the translation of the selected row and not of the first.
TEST_F(QuickWindowTest, UpDownMoveAndEnterCopiesTheTranslationAndCloses) {
    window_->present(QStringLiteral("Haus"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    key(Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 1);
    key(Qt::Key_Down);  // stays on the last row
    EXPECT_EQ(selectedRow(), 1);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    // The arrows move the selection among the rows and must leave the query as it is.
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Haus"));
    // Made before Return is pressed, as a spy counts only the signals sent after it was connected.
    QSignalSpy hidden(window_.get(), &QuickWindow::hidden);
    key(Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("houseboat"));
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(hidden.count(), 1);
}

// The field holds "Fenster" fully selected, and a line edit would answer Ctrl+C by copying just
// that. Expecting "window" means that the window handles the key ahead of the field.
TEST_F(QuickWindowTest, CtrlCCopiesAndEscapeCloses) {
    window_->present(QStringLiteral("Fenster"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("window"));
    EXPECT_TRUE(window_->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(window_->isVisible());
}

// With no row selected there is no translation to copy, so Return must neither overwrite the
// clipboard nor hide the window.
TEST_F(QuickWindowTest, EnterWithoutRowsCopiesNothingAndStays) {
    window_->present(QStringLiteral("Wolkenkratzer"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    key(Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(window_->isVisible());
}

// The clicks are aimed by the order of the rows: "window" is the whole field of "Fenster" and only
// a part of "turn-tilt window", so "Fenster" comes first although the list has it later.
TEST_F(QuickWindowTest, AClickOnAWordSearchesIt) {
    window_->present(QStringLiteral("window"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_EQ(cell(0, QuickRowsModel::German), QStringLiteral("Fenster"));
    ASSERT_EQ(cell(1, QuickRowsModel::German), QStringLiteral("Dreh-Kipp-Fenster"));
    QTableView* view = window_->rowsView();
    // "window" in the second row's other field, after "turn-tilt ".
    const QRect otherCell = view->visualRect(window_->model().index(1, QuickRowsModel::Other));
    // Measured in the view's own font, so the click lands inside "window", just past its first
    // letter, whatever font the machine has.
    const int beforeWindow = view->fontMetrics().horizontalAdvance(QStringLiteral("turn-tilt w"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(otherCell.left() + beforeWindow + 4, otherCell.center().y()));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("window"));
    // The German word of the first row.
    const QRect german = view->visualRect(window_->model().index(1, QuickRowsModel::German));
    // The rectangle is that of row 1, which has not moved, since the click before asked for
    // "window" again. Eight pixels in is the start of the compound, and the whole of it is looked
    // up, not "Dreh" alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, german.topLeft() + QPoint(8, 4));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Dreh-Kipp-Fenster"));
}

TEST_F(QuickWindowTest, NothingFoundOffersTheNearestWordsAsLinks) {
    window_->present(QString());
    // A query of one word already finds the words within its typing errors; of two it does not.
    type(QStringLiteral("Schmetterlixx fliegt"));
    EXPECT_EQ(window_->model().rowCount(), 0);
    QLabel* notice = window_->noticeLabel();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Schmetterlixx")));
    // The words within the typing errors forgiven come a moment later, as links.
    QTRY_VERIFY_WITH_TIMEOUT(notice->text().contains(QStringLiteral("<a href")), 2000);
    EXPECT_TRUE(notice->accessibleName().contains(QStringLiteral("Schmetterling")));
    // The label's text carries markup for the links; the name given to a screen reader must be the
    // plain words.
    EXPECT_FALSE(notice->accessibleName().contains(QLatin1Char('<')));
    // Sending the signal takes the place of a click on the link, so the test need not find where
    // the label drew it. The string is the link's target, and it becomes the new query.
    emit notice->linkActivated(QStringLiteral("Schmetterling"));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Schmetterling"));
    ASSERT_EQ(window_->model().rowCount(), 1);
    EXPECT_FALSE(notice->isVisible());
}

struct BadSelection {
    const char* name;
    QString selection;
    // A part of the text is enough, so the rest of the sentence can be reworded without touching
    // the test.
    const char* said;  // in the notice
};

TEST_F(QuickWindowTest, ABadSelectionIsAnsweredClearly) {
    // 8 << 20 is 8,388,608 characters. The binary case gives its length, 7, and splits its literal
    // after \x7f: in one piece, the E of "ELF" is a hex digit and would be read as part of the
    // escape. The cases run one after another on the same window, so each notice also has to
    // replace the one before.
    const BadSelection cases[] = {
        {"megabytes", QString(8 << 20, QLatin1Char('H')), "too long"},
        {"binary",
         QString::fromLatin1("\x7f"
                             "ELF\x02\x01\x01",
                             7),
         "not text"},
        {"many lines", QStringLiteral("Katze\nHaus\nBaum"), "several lines"},
        {"not in Windows-1252", QStringLiteral("東京"), "no word of the list"},
    };
    for (const BadSelection& c : cases) {
        QElapsedTimer took;
        took.start();
        window_->present(c.selection);
        // The bound holds for the megabytes too, so a selection that is too long has to be cut
        // before it is searched.
        EXPECT_LT(took.elapsed(), 1000) << c.name;
        EXPECT_TRUE(window_->noticeLabel()->isVisible()) << c.name;
        EXPECT_TRUE(window_->noticeLabel()->text().contains(QLatin1String(c.said))) << c.name;
        EXPECT_LE(window_->queryField()->text().size(), kMaxSelectionChars) << c.name;
    }
    // The first of many lines is looked up.
    window_->present(QStringLiteral("Katze\nHaus"));
    // One row shows that "Katze" was searched; "Haus", from the second line, would have given two.
    EXPECT_EQ(window_->model().rowCount(), 1);
    // Typing takes the selection's notice away.
    type(QStringLiteral("Haus"));
    EXPECT_FALSE(window_->noticeLabel()->isVisible());
}

// The window can open before the selection is known, and the text then comes through
// takeLateSelection(). It is selected like one given to present(), so typing "Haus" replaces
// "Katze". From the first key on the query is the user's, and "Fenster", coming after it, must be
// ignored.
TEST_F(QuickWindowTest, ALateSelectionReplacesTheQueryUntilTheUserTypes) {
    window_->present(QString());
    window_->takeLateSelection(QStringLiteral("Katze"));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Katze"));
    EXPECT_EQ(window_->queryField()->selectedText(), QStringLiteral("Katze"));
    ASSERT_EQ(window_->model().rowCount(), 1);
    type(QStringLiteral("Haus"));
    window_->takeLateSelection(QStringLiteral("Fenster"));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Haus"));
}

TEST_F(QuickWindowTest, TheScreenReaderHasNames) {
    window_->present(QStringLiteral("Haus"));
    // The names must only be there; their wording is left open.
    EXPECT_FALSE(window_->queryField()->accessibleName().isEmpty());
    EXPECT_FALSE(window_->rowsView()->accessibleName().isEmpty());
    // The German cell the pair, the other what it shows (a screen reader reads a row's cells
    // in turn, or the first alone), and the row as one.
    EXPECT_EQ(window_->model().index(0, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Haus – house"));
    EXPECT_EQ(window_->model().index(0, 1).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("house"));
    EXPECT_EQ(window_->model().index(0, 1).data(QuickRowsModel::SpokenRole).toString(),
              QStringLiteral("Haus – house"));
    // The first answer is read with the field when the window comes.
    EXPECT_EQ(window_->queryField()->accessibleDescription(), QStringLiteral("Haus – house"));
}

TEST_F(QuickWindowTest, TheNoticeIsANotificationNamedByItsText) {
    window_->present(QStringLiteral("Katzexq"));
    // The role of a notification sits on the label's parent, which takes its name from the text;
    // the label inside is a plain paragraph.
    QAccessibleInterface* notice =
        QAccessible::queryAccessibleInterface(window_->noticeLabel()->parentWidget());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_EQ(notice->text(QAccessible::Name), QStringLiteral("Nothing found for “Katzexq”."));
    // Its text is its own, no caption of the window to read again with the window's name.
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(window_->noticeLabel());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->role(), QAccessible::Paragraph);
    // With no row to read out, the field's description carries the notice in place of the first
    // answer.
    EXPECT_EQ(window_->queryField()->accessibleDescription(),
              QStringLiteral("Nothing found for “Katzexq”."));
}

// "Schmetterlnig" has two letters swapped, so it is found only by forgiving a typing error, and a
// search made again has to forgive it as well. drop() lets the searches go but not the sources,
// from which startIndexing() and prepare() make them anew.
TEST_F(QuickWindowTest, DroppedSearchesAnswerAsBeforeOnceMadeAgain) {
    const std::vector<QuickRow> before = lookup_->find(QStringLiteral("Schmetterlnig"));
    ASSERT_EQ(before.size(), 1u);
    lookup_->drop();
    lookup_->startIndexing();
    lookup_->prepare();
    const std::vector<QuickRow> after = lookup_->find(QStringLiteral("Schmetterlnig"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].german, before[0].german);
    EXPECT_EQ(after[0].tier, ForgivingTier::NearWord);
}

// The column of the languages is left out of the model, not just hidden, and its header has no
// value at all. The choice of lists exists but stays invisible.
TEST_F(QuickWindowTest, OneListShowsNoLanguagesAndNoChoiceOfLists) {
    window_->present(QStringLiteral("Haus"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_EQ(window_->model().columnCount(), 2);
    EXPECT_FALSE(window_->listChoice()->isVisible());
    EXPECT_EQ(window_->model().headerData(QuickRowsModel::Languages, Qt::Horizontal), QVariant());
}

// The user's list and an added German–French one, as the window lists them.
class TwoListsTest : public QuickWindowTest {
protected:
    // The second list has "Hausboot" before "Haus", the other way round from the first. An answer
    // in the right order must therefore come from ranking the rows and not from the order of the
    // lines.
    TwoListsTest()
        : QuickWindowTest(std::vector<FixtureList>{
              {"woerter.txt", "Haus|house\r\nHausboot|houseboat\r\nKatze|cat\r\n", "de-en",
               "English"},
              {"fra.txt", "Hausboot|bateau-maison\r\nHaus|maison\r\nHund|chien\r\n", "deu-fra",
               "French"}}) {}

    // Asked of column 0, as the list belongs to the whole row.
    QString listOf(int row) const {
        return window_->model().index(row, 0).data(QuickRowsModel::ListRole).toString();
    }
    // The column `c` from top to bottom, so one comparison checks the number of rows, their order
    // and their texts. Without rows it is an empty list.
    QStringList column(int c) const {
        QStringList cells;
        for (int row = 0; row < window_->model().rowCount(); ++row) cells << cell(row, c);
        return cells;
    }
};

TEST_F(TwoListsTest, RowsOfEveryListMergedByTierEachWithItsLanguages) {
    window_->present(QStringLiteral("Haus"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // The whole word of each list first, then the longer words: the lists take turns.
    EXPECT_EQ(column(QuickRowsModel::Other),
              (QStringList{"house", "maison", "houseboat", "bateau-maison"}));
    EXPECT_EQ(column(QuickRowsModel::Languages),
              (QStringList{"English", "French", "English", "French"}));
    // The rows alternate between the lists: row 1 is "maison" from the French one, row 2
    // "houseboat" from the English one.
    EXPECT_EQ(listOf(1), QStringLiteral("deu-fra"));
    EXPECT_EQ(listOf(2), QStringLiteral("de-en"));
    EXPECT_EQ(window_->model().columnCount(), 3);
    EXPECT_EQ(window_->model().headerData(QuickRowsModel::Languages, Qt::Horizontal).toString(),
              QStringLiteral("Dictionary"));
    EXPECT_EQ(window_->model().index(1, QuickRowsModel::German).data(QuickRowsModel::SpokenRole),
              QStringLiteral("Haus – maison (French)"));
    // Nothing to mark in the column of the languages, and copying gives the translation.
    EXPECT_EQ(window_->model().index(1, QuickRowsModel::Languages).data(QuickRowsModel::MarkRole),
              QPoint(0, 0));
    EXPECT_EQ(
        window_->model().index(1, QuickRowsModel::Languages).data(QuickRowsModel::TranslationRole),
        QStringLiteral("maison"));
    // A click on the languages of a row looks nothing up.
    QTableView* view = window_->rowsView();
    const QRect languages = view->visualRect(window_->model().index(1, QuickRowsModel::Languages));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, languages.topLeft() + QPoint(8, 4));
    EXPECT_EQ(window_->queryField()->text(), QStringLiteral("Haus"));
    EXPECT_TRUE(window_->listChoice()->isVisible());
    EXPECT_FALSE(window_->listChoice()->accessibleName().isEmpty());
    // Three entries for two lists: the first stands for all of them, so a list's entry is its
    // index plus one, and "French", list 1, is entry 2.
    EXPECT_EQ(window_->listChoice()->count(), 3);
    EXPECT_EQ(window_->listChoice()->itemText(2), QStringLiteral("French"));
}

TEST_F(TwoListsTest, TheUserRestrictsItToOneListByKeyboardAndItStaysSo) {
    window_->present(QStringLiteral("Haus"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // window must be active before Tab is tried.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window_->listChoice());
    // Two steps from entry 0, all lists, past "English" to "French". Each step changes the current
    // entry at once, without opening the drop-down.
    QTest::keyClick(window_->listChoice(), Qt::Key_Down);
    QTest::keyClick(window_->listChoice(), Qt::Key_Down);
    ASSERT_EQ(window_->listChoice()->currentIndex(), 2);
    EXPECT_EQ(column(QuickRowsModel::Other), (QStringList{"maison", "bateau-maison"}));

    // Closed and opened again on another word: still French only.
    QTest::keyClick(window_->listChoice(), Qt::Key_Escape);
    // Escape was pressed in the choice of lists, not in the query field, and must close the window
    // from there too.
    ASSERT_FALSE(window_->isVisible());
    window_->present(QStringLiteral("Katze"));
    EXPECT_EQ(window_->listChoice()->currentIndex(), 2);
    // "Katze" is in the English list alone, so no row is the right answer while the restriction
    // holds. The suggestions keep to the same restriction.
    EXPECT_EQ(window_->model().rowCount(), 0);
    EXPECT_FALSE(lookup_->suggestions(QStringLiteral("Katz")).contains(QStringLiteral("Katze")));
    window_->present(QStringLiteral("Hund"));
    EXPECT_EQ(column(QuickRowsModel::Other), (QStringList{"chien"}));
    // Dropped while it waits and made again: the choice stays.
    lookup_->drop();
    lookup_->startIndexing();
    lookup_->prepare();
    // The query "Hund" is still in the field; answerAgain() puts it to the searches just made,
    // without a new present().
    window_->answerAgain();
    EXPECT_EQ(column(QuickRowsModel::Other), (QStringList{"chien"}));

    // Entry 1 is the English list, which has no "Hund": changing the choice answers the current
    // query again at once.
    window_->listChoice()->setCurrentIndex(1);
    EXPECT_EQ(column(QuickRowsModel::Other), QStringList());
    window_->listChoice()->setCurrentIndex(0);
    window_->present(QStringLiteral("Katze"));
    EXPECT_EQ(column(QuickRowsModel::Other), (QStringList{"cat"}));
    EXPECT_TRUE(lookup_->suggestions(QStringLiteral("Katz")).contains(QStringLiteral("Katze")));
}

// Lists can change while one of them is chosen. The restriction has to follow its list to a new
// index, and to end when that list is gone.
TEST_F(TwoListsTest, ListsAddedOrRemovedWhileItWaitsAreShown) {
    window_->listChoice()->setCurrentIndex(2);
    std::vector<QuickSource> one;
    one.push_back(sourceOf({"fra.txt", "Haus|maison\r\n", "deu-fra", {}}));
    lookup_->setSources(std::move(one));
    // The window is told only after the lookup has its new sources, so that it shows the new lists
    // and not the old ones.
    window_->listsChanged();
    window_->present(QStringLiteral("Haus"));
    EXPECT_EQ(window_->model().columnCount(), 2);
    EXPECT_FALSE(window_->listChoice()->isVisible());
    // The choice was list 1, "deu-fra". That name now stands at index 0, and the restriction has
    // moved there with it.
    EXPECT_EQ(lookup_->restriction(), std::optional<std::size_t>(0));
    // "bateau-maison" is missing because the new file has no such line: the rows come from the new
    // source and not from a search of the old one.
    EXPECT_EQ(column(QuickRowsModel::Other), (QStringList{"maison"}));

    std::vector<QuickSource> two;
    two.push_back(sourceOf({"woerter.txt", "Haus|house\r\n", "de-en", "English"}));
    two.push_back(sourceOf({"eng.txt", "Haus|house\r\n", "deu-eng", "English"}));
    lookup_->setSources(std::move(two));
    window_->listsChanged();
    // Neither of the two new lists is "deu-fra", so the restriction is lifted and the choice
    // returns to its first entry.
    EXPECT_EQ(lookup_->restriction(), std::nullopt);
    EXPECT_EQ(window_->listChoice()->currentIndex(), 0);
    EXPECT_TRUE(window_->listChoice()->isVisible());
    EXPECT_EQ(window_->listChoice()->count(), 3);
    EXPECT_EQ(window_->model().columnCount(), 3);
    // No present() came in between, so listsChanged() has answered "Haus" again by itself. The
    // same pair in two lists stays two rows, one for each.
    EXPECT_EQ(column(QuickRowsModel::Other), (QStringList{"house", "house"}));
}

TEST(QuickLookupRestriction, AListThatIsNotThereMeansEvery) {
    std::vector<QuickSource> none;
    QuickLookup lookup(std::move(none));
    // Index 0 is already out of range when there are no lists. It must not be kept as a
    // restriction, and a query then gives no rows.
    lookup.restrictTo(0);
    EXPECT_EQ(lookup.restriction(), std::nullopt);
    EXPECT_TRUE(lookup.find(QStringLiteral("Haus")).empty());
}

// The base forms come on a thread of their own: until they are there, queries are answered
// without them, at once; once they are, and again after they were let go, they forgive.
TEST(BaseFormsInBackground, AnswersWithoutThemUntilTheyComeAndLoadsThemAgainAfterForget) {
    test::TempDir folder(false);
    folder.write("woerter.txt", "gehen|to go\r\n");
    const std::string list = (folder.path() / "woerter.txt").string();
    // Holds the loader back. It waits until release.set_value(), so the checks before that run
    // while the forms are surely still missing, however fast the thread is. The future is shared
    // because the loader runs twice; the second time the value is already set and the wait returns
    // at once.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Counted on the loading thread and read on this one, hence atomic.
    std::atomic<int> loads = 0;
    // The loader refers to `loads` and `released` on the stack, so both are declared before
    // `forms` and outlive it.
    BaseFormsInBackground forms([&] {
        ++loads;
        released.wait();
        auto loaded = std::make_unique<BaseForms>(std::string());
        // "went" is in no line of the list. Only this form leads from it to "to go", so finding
        // "gehen" by it proves that the forms are in use.
        loaded->addIrregular("went", "to go");
        return loaded;
    });
    std::vector<QuickSource> sources;
    // The search asks for the forms when it needs them, and ifLoaded() answers at once with null
    // while they are still on their way.
    sources.push_back({QStringLiteral("de-en"), [&] {
                           return std::make_unique<ForgivingSearch>(
                               list, [&forms] { return forms.ifLoaded(); });
                       }});
    QuickLookup lookup(std::move(sources));
    // Told on this thread, as the window is.
    QObject receiver;
    int told = 0;
    // With `receiver` as the context the slot runs on this thread, so `told` needs no lock. A
    // signal from another thread is queued and arrives only while events are processed, which
    // qWaitFor() does.
    QObject::connect(&forms, &BaseFormsInBackground::loaded, &receiver, [&told] { ++told; });
    // `times` is the total since the start, not the number since the last call: the second load is
    // awaited with 2.
    const auto toldTimes = [&told](int times) {
        return QTest::qWaitFor([&] { return told == times; }, 10000);
    };

    forms.startLoading();
    forms.startLoading();  // on its way already
    lookup.startIndexing();
    EXPECT_EQ(forms.ifLoaded(), nullptr);
    EXPECT_TRUE(lookup.find(QStringLiteral("went")).empty());
    EXPECT_EQ(lookup.find(QStringLiteral("gehen")).size(), 1u);
    release.set_value();
    ASSERT_TRUE(toldTimes(1));
    // The lookup was indexed while the forms were missing; prepare() after the signal makes them
    // count in the next query.
    lookup.prepare();
    const std::vector<QuickRow> rows = lookup.find(QStringLiteral("went"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].german, QStringLiteral("gehen"));
    forms.startLoading();  // there already
    EXPECT_EQ(loads, 1);

    // Back to the state before the first load: the forms and the searches are both let go, "went"
    // finds nothing again, and a second load, counted in `loads`, brings it back.
    forms.forget();
    lookup.drop();
    EXPECT_EQ(forms.ifLoaded(), nullptr);
    lookup.startIndexing();
    EXPECT_TRUE(lookup.find(QStringLiteral("went")).empty());
    forms.startLoading();
    ASSERT_TRUE(toldTimes(2));
    EXPECT_EQ(loads, 2);
    lookup.prepare();
    EXPECT_EQ(lookup.find(QStringLiteral("went")).size(), 1u);
}

class ManyRowsTest : public QuickWindowTest {
protected:
    // "Haus0" to "Haus119", all of which begin with the query "Haus". Static, because it is called
    // for the base class's argument, before the object is built.
    static std::string ManyLines() {
        std::string list;
        for (int i = 0; i < 120; ++i) list += "Haus" + std::to_string(i) + "|house\r\n";
        return list;
    }
    ManyRowsTest() : QuickWindowTest(ManyLines()) {}
};

TEST_F(ManyRowsTest, ShowsTheFiftyBest) {
    window_->present(QStringLiteral("Haus"));
    // All 120 lines match and the answer is cut at kMaxRows. They match equally well, so the first
    // line of the list stays first.
    ASSERT_EQ(window_->model().rowCount(), QuickLookup::kMaxRows);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Haus0"));
    key(Qt::Key_PageDown);
    // A page is ten rows, counted from row 0, which is selected when the answer comes.
    EXPECT_EQ(selectedRow(), 10);
}

class NotedRowsTest : public QuickWindowTest {
protected:
    // After the header, a line of notes repeats the list's line, then gives the notes of the
    // German field and those of the other, each after a tab. Just two of the list's lines have
    // notes, so the rows without any are tested on the same list. The bytes CA 8A are one
    // character in UTF-8.
    explicit NotedRowsTest(const std::string& notes = std::string(kListNotesHeader) +
                                                      "Haus|house\t{n}\t/ha\xCA\x8As/\n"
                                                      "gehen|to go\t{vi}\t{went; gone}\n")
        : QuickWindowTest(kList, notes) {}

    QVariant data(int row, int column, int role) const {
        return window_->model().index(row, column).data(role);
    }
};

TEST_F(NotedRowsTest, ShowsTheSourcesNotesBesideTheWordsNotInThem) {
    window_->present(QStringLiteral("Haus"));
    ASSERT_EQ(cell(0, QuickRowsModel::German), QStringLiteral("Haus"));
    EXPECT_EQ(data(0, QuickRowsModel::German, QuickRowsModel::NotesRole), QStringLiteral("{n}"));
    EXPECT_EQ(data(0, QuickRowsModel::Other, QuickRowsModel::NotesRole),
              QString::fromUtf8("/ha\xCA\x8As/"));
    // A screen reader hears them too, after each word.
    EXPECT_EQ(data(0, QuickRowsModel::German, Qt::AccessibleTextRole),
              QString::fromUtf8("Haus {n} – house /ha\xCA\x8As/"));
    EXPECT_EQ(data(0, QuickRowsModel::Other, Qt::AccessibleTextRole),
              QString::fromUtf8("house /ha\xCA\x8As/"));
    EXPECT_EQ(data(0, QuickRowsModel::Other, QuickRowsModel::SpokenRole),
              QString::fromUtf8("Haus {n} – house /ha\xCA\x8As/"));
    // The words, their marks and what is copied stay as they were.
    EXPECT_EQ(cell(0, QuickRowsModel::Other), QStringLiteral("house"));
    // The mark counts from the start of the word alone; the notes do not shift it.
    EXPECT_EQ(data(0, QuickRowsModel::German, QuickRowsModel::MarkRole), QPoint(0, 4));
    EXPECT_EQ(data(0, 0, QuickRowsModel::TranslationRole), QStringLiteral("house"));
    // A line without notes shows none.
    ASSERT_EQ(cell(1, QuickRowsModel::German), QStringLiteral("Hausboot"));
    EXPECT_EQ(data(1, QuickRowsModel::German, QuickRowsModel::NotesRole), QString());
    EXPECT_EQ(data(1, QuickRowsModel::German, Qt::AccessibleTextRole),
              QStringLiteral("Hausboot – houseboat"));
    // Found in the other field, the notes stay with their words.
    window_->present(QStringLiteral("to go"));
    ASSERT_EQ(cell(0, QuickRowsModel::German), QStringLiteral("gehen"));
    EXPECT_EQ(data(0, QuickRowsModel::German, QuickRowsModel::NotesRole), QStringLiteral("{vi}"));
    EXPECT_EQ(data(0, QuickRowsModel::Other, QuickRowsModel::NotesRole),
              QStringLiteral("{went; gone}"));
}

// The darkest grey of the pixels of `image` between `left` and `right`; 255 where all are white.
int DarkestBetween(const QImage& image, int left, int right) {
    // Starts at white, so a stretch with no pixels in it also gives 255. `left` is included and
    // `right` is not, and both are held within the image.
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST_F(NotedRowsTest, DrawsTheNotesAfterTheWordLighterThanIt) {
    window_->present(QStringLiteral("Katze"));
    window_->present(QStringLiteral("Haus"));
    const QModelIndex noted = window_->model().index(0, QuickRowsModel::German);
    const QModelIndex plain = window_->model().index(1, QuickRowsModel::German);
    // Used without the view, on an image of its own, so that the colours, the font and the width
    // of the cell are known exactly.
    MarkedTextDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 240, 24);
    option.font = window_->rowsView()->font();
    option.palette = QPalette(Qt::black, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    // Black for the words and grey for the notes: the two can be told apart by their darkness
    // alone.
    option.palette.setColor(QPalette::PlaceholderText, Qt::gray);
    option.state = QStyle::State_Enabled;
    const auto render = [&](const QModelIndex& index) {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    // "Haus" is marked whole, in bold; the notes follow after a blank.
    QFont bold = option.font;
    bold.setBold(true);
    // The four pixels allow for the margin the cell keeps before its text.
    const int wordEnd = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Haus")) + 4;
    const QImage image = render(noted);
    const int word = DarkestBetween(image, 0, wordEnd);
    // Begins two pixels further on, so that the soft edge of the last bold letter is not taken for
    // a note.
    const int notes = DarkestBetween(image, wordEnd + 2, option.rect.width());
    // The limits are loose because the edges of letters are blended with the white ground: below
    // 80 is nearly black, below 230 means that something was drawn, and 40 apart is a visible
    // difference.
    EXPECT_LT(word, 80);
    EXPECT_LT(notes, 230) << "no notes drawn";
    EXPECT_GT(notes, word + 40) << "the notes are not lighter than the word";
    // Room for the word and its notes.
    EXPECT_GE(delegate.sizeHint(option, noted).width(),
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("Haus")) +
                  QFontMetrics(option.font).horizontalAdvance(QStringLiteral(" {n}")));
    // A row without notes draws nothing after its word.
    const QImage plainImage = render(plain);
    // In "Hausboot" only "Haus" is marked and bold, so the width is added up from two fonts. Six
    // pixels cover the margin and the soft edge.
    const int plainEnd = QFontMetrics(bold).horizontalAdvance(QStringLiteral("Haus")) +
                         QFontMetrics(option.font).horizontalAdvance(QStringLiteral("boot")) + 6;
    EXPECT_EQ(DarkestBetween(plainImage, plainEnd, option.rect.width()), 255);
}

TEST_F(NotedRowsTest, ARowWiderThanItsColumnEndsInAnEllipsis) {
    window_->present(QStringLiteral("Haus"));
    const QModelIndex noted = window_->model().index(0, QuickRowsModel::Other);  // "house /haUs/"
    MarkedTextDelegate delegate;
    QStyleOptionViewItem option;
    option.font = window_->rowsView()->font();
    option.palette = QPalette(Qt::black, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    // Black as well, unlike in the test before, so that the expected picture can be drawn with a
    // single pen.
    option.palette.setColor(QPalette::PlaceholderText, Qt::black);
    option.state = QStyle::State_Enabled;
    const QFontMetrics metrics(option.font);
    const QString notes = QString::fromUtf8(" /ha\xCA\x8As/");
    // Cut in the middle of the notes.
    const int wordWidth = metrics.horizontalAdvance(QStringLiteral("house"));
    // Wide enough for the word and about half of its notes, so the cut falls within the notes.
    option.rect = QRect(0, 0, wordWidth + metrics.horizontalAdvance(notes) / 2 + 4, 24);
    QImage drawn(option.rect.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        // The block ends the painter, and with it the painting, before the image is compared.
        QPainter painter(&drawn);
        delegate.paint(&painter, option, noted);
    }
    // What it should show: the word, then as much of the notes as fits, ending in "…".
    QImage expected(option.rect.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        // The space a cell leaves free on either side: the style's margin for the focus frame and
        // one pixel more. Both pictures must start their text at the same pixel to be equal.
        const QRect text = option.rect.adjusted(
            window_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1, 0,
            -(window_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1), 0);
        painter.setFont(option.font);
        painter.setPen(Qt::black);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QStringLiteral("house"));
        // Begins where the word ends. The blank between the two is the first character of `notes`,
        // so it is measured and cut along with them.
        const QRect rest = text.adjusted(wordWidth, 0, 0, 0);
        const QString elided = metrics.elidedText(notes, Qt::ElideRight, rest.width());
        // Checks the expected picture itself: if the notes fitted whole, the comparison would say
        // nothing about the ellipsis.
        ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
        painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }
    EXPECT_EQ(drawn, expected);
}

class DamagedNotesTest : public NotedRowsTest {
protected:
    // The header is right but what follows is broken: 5000 bytes FF, which never occur in UTF-8,
    // then tabs out of place and no line end.
    DamagedNotesTest()
        : NotedRowsTest(std::string(kListNotesHeader) + "Haus|house\t{n}" +
                        std::string(5000, '\xFF') + "\tgehen|\t\t\t") {}
};

// Damaged notes must not cost any words: both queries still find their rows. "Fenster", not named
// in the notes, shows none; what "Haus" shows as its note is left open.
TEST_F(DamagedNotesTest, AnswersAsWithoutNotes) {
    window_->present(QStringLiteral("Fenster"));
    ASSERT_EQ(cell(0, QuickRowsModel::German), QStringLiteral("Fenster"));
    EXPECT_EQ(data(0, QuickRowsModel::German, QuickRowsModel::NotesRole), QString());
    window_->present(QStringLiteral("Haus"));
    ASSERT_EQ(cell(0, QuickRowsModel::Other), QStringLiteral("house"));
}

}  // namespace
}  // namespace wb

int main(int argc, char** argv) {
    // Offscreen unless told otherwise: the listing of the tests needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before the tests run and alive until they are done, as the fixtures create widgets,
    // which need an application.
    QApplication app(argc, argv);
    // The tests hide their windows again and again. The application must not take the last one
    // closing as a sign to quit while later tests still wait for events.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
