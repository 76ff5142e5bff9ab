/*
 * Drives the main window with synthetic mouse and key events and compares what its controls then
 * show, from layout, fonts and focus at the start to searching, shortcuts and links. The tests
 * build their own ShownForm, so no window state passes from one to the next. Those that search
 * first put woerter.txt into a TempDir, then press Button1 or call the search directly, and read
 * the result lines back from Memo1. Addresses to be opened collect in shown.links.opened, and
 * message boxes are recorded by a MessageBoxCloser. RunFormTests hands the whole set to Qt Test.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "collecting_receiver.h"
#include "cp1252.h"
#include "fault_file_system.h"
#include "placement.h"
#include "result_list_appender.h"
#include "search.h"
#include "settings.h"
#include "temp_dir.h"
#include "ui_test_support.h"
#include "ui_tests.h"

namespace wb::test {

namespace {

// Windows-1252, CR LF.
constexpr char kWordList[] =
    "Haus|house\r\n"
    "Maus|mouse\r\n"
    "K\xE4se|cheese\r\n"
    "k\xE4se|cheese, lower-case\r\n"
    "a?b|question mark\r\n";

// Splitting an empty string yields one empty line, so the empty list is answered first. That lets
// a test compare "no results" with an empty QStringList.
QStringList ListLines(const TForm1& form) {
    if (form.controls().Memo1->isEmpty()) return {};
    return form.controls().Memo1->toPlainText().split(u'\n');
}

// Goes through the real button, so the check boxes count as they stand at that moment. The click
// is handled before mouseClick returns, so callers read Memo1 at once. It also moves the focus
// from the query to Button1.
void Search(TForm1& form, const QString& query) {
    form.controls().ed_query->setText(query);
    QTest::mouseClick(form.controls().Button1, Qt::LeftButton);
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Lines "<prefix><number><rest>" CR LF, numbers from..to-1.
std::string NumberedList(const char* prefix, int from, int to, const char* rest) {
    // NumberedList("a", 0, 2, "|x") gives "a0|x" and "a1|x", each ended by CR LF; `to` itself is
    // left out, and equal bounds give an empty list. The QByteArray in the middle is what makes +
    // join the two plain C strings.
    QByteArray list;
    for (int i = from; i < to; ++i) list += prefix + QByteArray::number(i) + rest + "\r\n";
    return list.toStdString();
}

}  // namespace

class FormTest : public QObject {
    Q_OBJECT

private slots:
    // Other tests build on this state: checkBoxesToggleThemselves expects cb_whole to start off
    // and cb_case to start on, and plain searches run with accents and case observed.
    void startState() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(Captions(form), GermanCaptions());
        QCOMPARE(ui.Label5->text(), Utf8(settings::HomePageAddress));
        QCOMPARE(ui.Label7->text(), Utf8(settings::kCreditPrefix));
        QCOMPARE(ui.Label8->text(), Utf8(settings::kCreditName));
        QCOMPARE(ui.Label9->text(), Utf8(settings::kCreditYears));
        QVERIFY(ui.cb_accents->isChecked());
        QVERIFY(ui.cb_case->isChecked());
        QVERIFY(!ui.cb_whole->isChecked());
        // The boxes carry no text of their own; Label2 to Label4 stand beside them and pass clicks
        // on, as labelClickTogglesItsCheckBox checks.
        for (QCheckBox* box : {ui.cb_accents, ui.cb_case, ui.cb_whole})
            QVERIFY(box->text().isEmpty());
        QVERIFY(ui.ed_query->text().isEmpty());
        QVERIFY(ui.Memo1->isEmpty());
        QVERIFY(shown.links.opened.empty());
    }

    void typingGoesIntoTheQuery() {
        ShownForm shown;
        QCOMPARE(QApplication::focusWidget(), shown.form->controls().ed_query);
        // The keys go to the window, not to the edit field, so they arrive in the query only if it
        // really holds the focus.
        for (char c : std::string("Haus")) QTest::keyClick(shown.form->windowHandle(), c);
        QCOMPARE(shown.form->controls().ed_query->text(), QStringLiteral("Haus"));
    }

    void tabOrder() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // The focus starts in ed_query, so the first Tab reaches cb_accents and the eighth closes
        // the circle at ed_query. Memo1 in the middle also proves that the list lets Tab through
        // instead of keeping it.
        const QList<QWidget*> expected = {ui.cb_accents, ui.cb_case, ui.cb_whole, ui.Button1,
                                          ui.Memo1,      ui.Button2, ui.Button3,  ui.ed_query};
        QList<QWidget*> visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            Key(form, Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        QCOMPARE(visited, expected);
        QList<QWidget*> back;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            Key(form, Qt::Key_Backtab, Qt::ShiftModifier);
            back.push_back(QApplication::focusWidget());
        }
        // Backwards from ed_query the first stop is Button3. The reversed list would begin with
        // ed_query itself, so that entry is skipped with + 1 and put at the end, where the eighth
        // step arrives.
        QList<QWidget*> reversed(expected.rbegin() + 1, expected.rend());
        reversed.push_back(ui.ed_query);
        QCOMPARE(back, reversed);
    }

    void keyboardFocusSelectsTheQuery() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // Neither setText nor setCursorPosition leaves a selection, so the text found selected at
        // the end must come from the focus returning by keyboard.
        ui.ed_query->setText(QStringLiteral("Apfelbaum"));
        ui.ed_query->setCursorPosition(3);
        Key(form, Qt::Key_Tab);
        QVERIFY(!ui.ed_query->hasFocus());
        Key(form, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(ui.ed_query->hasFocus());
        QCOMPARE(ui.ed_query->selectedText(), QStringLiteral("Apfelbaum"));
    }

    void labelsAndPicturesTakeNoFocus() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // The query holds the focus from the start, so it must still hold it after each click on a
        // label or picture.
        for (QLabel* control : Labels(form) + Pictures(form)) {
            QCOMPARE(control->focusPolicy(), Qt::NoFocus);
            QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(2, 2));
            QCOMPARE(QApplication::focusWidget(), ui.ed_query);
        }
        // Focus policies are combined flags. Testing the Tab bit accepts Qt::StrongFocus as well
        // as plain Qt::TabFocus.
        for (QWidget* control :
             std::initializer_list<QWidget*>{ui.ed_query, ui.cb_accents, ui.cb_case, ui.cb_whole,
                                             ui.Button1, ui.Memo1, ui.Button2, ui.Button3})
            QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
    }

    void handCursors() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        for (QWidget* hand :
             std::initializer_list<QWidget*>{ui.Label5, ui.Label8, ui.Image2, ui.Image3})
            QCOMPARE(hand->cursor().shape(), Qt::PointingHandCursor);
        // Label2 to Label4 react to clicks too, by toggling a check box, but keep an ordinary
        // cursor.
        for (QWidget* plain :
             std::initializer_list<QWidget*>{ui.Label2, ui.Label3, ui.Label4, ui.Image1})
            QVERIFY(plain->cursor().shape() != Qt::PointingHandCursor);
    }

    // The rectangles are x, y, width and height relative to the form's client area, which is 590 x
    // 179. Image1 fills it completely; Button2, for example, ends at x = 512 + 75 = 587 and y =
    // 152 + 25 = 177, just inside.
    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Image1") << "Image1" << QRect(0, 0, 590, 179);
        QTest::newRow("Image2") << "Image2" << QRect(108, 104, 41, 25);
        QTest::newRow("Image3") << "Image3" << QRect(168, 104, 41, 25);
        QTest::newRow("ed_query") << "ed_query" << QRect(56, 4, 125, 21);
        QTest::newRow("cb_accents") << "cb_accents" << QRect(4, 32, 13, 13);
        QTest::newRow("cb_case") << "cb_case" << QRect(4, 56, 13, 13);
        QTest::newRow("cb_whole") << "cb_whole" << QRect(4, 80, 13, 13);
        QTest::newRow("Button1") << "Button1" << QRect(4, 104, 75, 25);
        QTest::newRow("Memo1") << "Memo1" << QRect(256, 4, 329, 141);
        QTest::newRow("Button2") << "Button2" << QRect(512, 152, 75, 25);
        QTest::newRow("Button3") << "Button3" << QRect(256, 152, 125, 25);
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        ShownForm shown;
        // The lookup goes by object name and yields null for an unknown one, hence the check
        // before the pointer is used.
        auto* control = shown.form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), rect);
    }

    // Where the end-to-end window test clicks: each point on its control, with nothing above
    // it there that would take the click.
    void windowTestClicksLieOnTheirControls() {
        QFile points(QStringLiteral(WB_WINDOW_CLICK_POINTS));
        QVERIFY2(points.open(QIODevice::ReadOnly | QIODevice::Text),
                 qPrintable(points.fileName() + ": " + points.errorString()));
        ShownForm shown;
        int count = 0;
        while (!points.atEnd()) {
            const QString line = QString::fromUtf8(points.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            // A line reads "<control> <x> <y>" with the point in form coordinates. Runs of spaces
            // count as one separator, while blank lines and those starting with # were skipped
            // above. Anything but three fields fails and shows the line.
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(fields.size() == 3, qPrintable(line));
            // toInt returns 0 for text that is no number, which would pass for a real coordinate,
            // so success is tracked separately for x and y.
            bool xRead = false;
            bool yRead = false;
            const QPoint point(fields[1].toInt(&xRead), fields[2].toInt(&yRead));
            QVERIFY2(xRead && yRead, qPrintable(line));
            auto* control = shown.form->findChild<QWidget*>(fields[0]);
            QVERIFY2(control != nullptr, qPrintable(line));
            // childAt gives the topmost descendant at the point, or null over bare form. For a
            // scrolling control such as Memo1 that is its inner viewport, not the control, so a
            // hit inside a child of the expected control counts as well.
            QWidget* hit = shown.form->childAt(point);
            QVERIFY2(hit == control || control->isAncestorOf(hit),
                     qPrintable(line + " lands on " + (hit ? hit->objectName() : "no control")));
            ++count;
        }
        // Without this a file holding nothing but comments would pass with no point checked.
        QVERIFY(count > 0);
    }

    // The rows hold positions without sizes, because the size of a label depends on the font the
    // machine provides; the test compares it with the label's own size hint instead.
    void labelsStandWhereTheyAreAndFitTheirText_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("Label1") << "Label1" << QPoint(4, 8);
        QTest::newRow("Label2") << "Label2" << QPoint(24, 32);
        QTest::newRow("Label3") << "Label3" << QPoint(24, 56);
        QTest::newRow("Label4") << "Label4" << QPoint(24, 80);
        QTest::newRow("Label5") << "Label5" << QPoint(4, 148);
        QTest::newRow("Label6") << "Label6" << QPoint(4, 136);
        QTest::newRow("Label7") << "Label7" << QPoint(4, 164);
        QTest::newRow("Label8") << "Label8" << QPoint(36, 164);
        QTest::newRow("Label9") << "Label9" << QPoint(60, 164);
    }
    void labelsStandWhereTheyAreAndFitTheirText() {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        ShownForm shown;
        auto* label = shown.form->findChild<QLabel*>(name);
        QVERIFY(label != nullptr);
        QCOMPARE(label->pos(), position);
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(!label->autoFillBackground());  // the background picture shows through
    }

    // Qt paints siblings in the order of children(), later ones on top. Image1 must therefore come
    // first, or it would cover the controls it is the background for. Raising or lowering a
    // control changes this order too.
    void drawingOrderIsCreationOrder() {
        ShownForm shown;
        QStringList order;
        // The form may own objects that are not widgets, and these have no place in the drawing
        // order.
        for (QObject* child : shown.form->children())
            if (child->isWidgetType()) order.push_back(child->objectName());
        QCOMPARE(order, QStringList({"Image1",   "Label1",  "Label2",   "Label3",     "Label4",
                                     "Label5",   "Label6",  "Label7",   "Image2",     "Image3",
                                     "Label8",   "Label9",  "ed_query", "cb_accents", "cb_case",
                                     "cb_whole", "Button1", "Memo1",    "Button2",    "Button3"}));
    }

    void windowIsFixedWithABareCaptionBar() {
        ShownForm shown;
        TForm1& form = *shown.form;
        QCOMPARE(form.size(), QSize(590, 179));
        // Equal minimum and maximum sizes are what keeps the user from resizing the window.
        QCOMPARE(form.minimumSize(), QSize(590, 179));
        QCOMPARE(form.maximumSize(), QSize(590, 179));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(form.isWindow());
        // CustomizeWindowHint switches off the platform's default decorations, so just the hints
        // set explicitly remain: the title is wanted, and the system menu and the buttons must be
        // absent.
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        for (Qt::WindowType absent :
             {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
              Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint, Qt::FramelessWindowHint})
            QVERIFY(!flags.testFlag(absent));
    }

    void windowIsCentredOnceWithItsFrame() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const QRect frame = form.frameGeometry();
        // The expected position is worked out from the frame, title bar included, and from the
        // full screen geometry rather than the part left free by task bars.
        QCOMPARE(frame.topLeft(), CentredFramePosition(form.screen()->geometry(), frame.size()));
        QVERIFY(frame.left() >= 0 && frame.top() >= 0);

        // Moving the window off centre by 7 and 5 pixels makes a second centring visible: if
        // showing it again repeated the step, the frame would jump back from `moved`.
        const QPoint moved = frame.topLeft() + QPoint(7, 5);
        form.move(moved);
        form.hide();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.frameGeometry().topLeft(), moved);
    }

    void fontsAndColours() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // QFont::family is the name asked for, while QFontInfo tells which font was really found.
        // The request must be Verdana, but DejaVu Sans is accepted as the font in use, so the test
        // also runs where Verdana is not installed.
        QCOMPARE(form.font().family(), QStringLiteral("Verdana"));
        QVERIFY2(QStringList({"Verdana", "DejaVu Sans"}).contains(QFontInfo(form.font()).family()),
                 qPrintable(QFontInfo(form.font()).family()));
        // pixelSize is -1 for a font sized in points, so this also proves that the size is set in
        // pixels and does not grow with the screen's DPI.
        for (QWidget* control :
             std::initializer_list<QWidget*>{&form, ui.Label1, ui.Label5, ui.Label8, ui.ed_query,
                                             ui.Memo1, ui.Button1, ui.Button2, ui.Button3})
            QCOMPARE(control->font().pixelSize(), 11);
        for (QLabel* label : Labels(form)) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            // The underlined labels are the two that open an address when clicked, as the links
            // test shows.
            QCOMPARE(label->font().underline(), label == ui.Label5 || label == ui.Label8);
        }
        for (QWidget* edit : std::initializer_list<QWidget*>{ui.ed_query, ui.Memo1})
            QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(ui.Button1->palette().color(QPalette::ButtonText),
                 QApplication::palette().color(QPalette::ButtonText));
        for (QCheckBox* box : {ui.cb_accents, ui.cb_case, ui.cb_whole})
            QVERIFY(box->autoFillBackground());
        // cb_accents is filled with the form's own background colour, unlike the other two boxes,
        // which are white.
        QCOMPARE(ui.cb_accents->palette().color(QPalette::Window),
                 form.palette().color(QPalette::Window));
        QCOMPARE(ui.cb_case->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(ui.cb_whole->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void picturesAreStretched() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // These are the sizes of the pictures themselves, not of the controls. Image1, for
        // instance, is a 350 x 350 square drawn into 590 x 179, so it is distorted by scaling.
        QCOMPARE(ui.Image1->pixmap().size(), QSize(350, 350));
        QCOMPARE(ui.Image2->pixmap().size(), QSize(96, 64));
        QCOMPARE(ui.Image3->pixmap().size(), QSize(80, 42));
        for (QLabel* picture : Pictures(form)) QVERIFY(picture->hasScaledContents());
        // The whole German flag, black, red and gold, fits the 25 pixels of the control.
        const QImage flag = ui.Image2->grab().toImage();
        QCOMPARE(flag.size(), QSize(41, 25));
        // At 25 rows for three stripes each is a little over 8 rows high, so rows 3, 12 and 21 lie
        // well inside black, red and gold. Unscaled, the black stripe of the 64-row picture would
        // reach down to about row 21, and the red check would fail. The bounds are loose because
        // scaling and compression shift colours slightly.
        const QColor black = flag.pixelColor(20, 3);
        const QColor red = flag.pixelColor(20, 12);
        const QColor gold = flag.pixelColor(20, 21);
        QVERIFY(black.red() < 60 && black.green() < 60);
        QVERIFY(red.red() > 180 && red.green() < 60);
        QVERIFY(gold.red() > 200 && gold.green() > 150 && gold.blue() < 80);
    }

    void resultListCanBeReadAndCopiedButNotEdited() {
        TempDir folder;
        folder.write("woerter.txt", kWordList);
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // Read-only as a screen reader is told, too; that long lines wrap, the list's own tests
        // show.
        const QAccessible::State state = QAccessible::queryAccessibleInterface(ui.Memo1)->state();
        QVERIFY(state.readOnly);
        QVERIFY(!state.editable);
        QCOMPARE(ui.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The list needs content first, or the deleting keys below would have nothing to remove
        // and prove nothing.
        Search(form, QStringLiteral("aus"));
        const QString listed = ui.Memo1->toPlainText();
        ui.Memo1->setFocus();
        Key(form, Qt::Key_X);
        Key(form, Qt::Key_Backspace);
        Key(form, Qt::Key_Delete);
        QCOMPARE(ui.Memo1->toPlainText(), listed);
        // Emptying the clipboard rules out that text left there earlier passes for the copy.
        QGuiApplication::clipboard()->clear();
        Key(form, Qt::Key_A, Qt::ControlModifier);
        Key(form, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), listed);
    }

    void searchAppendsAndTheNextAddsBelow() {
        TempDir folder;
        folder.write("woerter.txt", kWordList);
        ShownForm shown;
        TForm1& form = *shown.form;
        // A result line is the part after the bar, then " : ", then the part before it:
        // "Haus|house" becomes "house : Haus". The query matches inside words, so "aus" finds both
        // Haus and Maus.
        Search(form, QStringLiteral("aus"));
        QCOMPARE(ListLines(form), QStringList({"house : Haus", "mouse : Maus"}));
        // Repeating a search adds its line again, since duplicates are kept, and a query without a
        // match adds neither a line nor a gap.
        Search(form, QStringLiteral("Maus"));
        Search(form, QStringLiteral("Maus"));
        Search(form, QStringLiteral("nirgends"));
        QCOMPARE(ListLines(form),
                 QStringList({"house : Haus", "mouse : Maus", "mouse : Maus", "mouse : Maus"}));
        QVERIFY(shown.links.opened.empty());
    }

    // Only CR ends a line of the word list, so one whose lines end in LF alone is one long
    // line, and its one result is one line of the list, its LFs shown as pictures.
    void lineWithLineFeedsIsOneListLine() {
        TempDir folder;
        // The length is given because the text holds a NUL, at which a plain C string would end:
        // 11 bytes up to the first LF, 10 for "Maus|mouse", then NUL and LF make 23.
        folder.write("woerter.txt", std::string("Haus|house\nMaus|mouse\0\n", 23));
        ShownForm shown;
        TForm1& form = *shown.form;
        Search(form, QStringLiteral("aus"));
        QCOMPARE(form.controls().Memo1->lineCount(), 1);
        // The line is divided at its first bar only, so the second one stays in the text. LF is
        // shown as U+240A and NUL as U+2400.
        QCOMPARE(ListLines(form), QStringList{Utf8("house\u240AMaus|mouse\u2400\u240A : Haus")});
    }

    void searchTakesTheOptionsAndTheQuery_data() {
        QTest::addColumn<bool>("accents");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("umlaut in the query") << true << true << false << Utf8("K\u00e4se")
                                             << QStringList{Utf8("cheese : K\u00e4se")};
        QTest::newRow("case off, whole words")
            << true << false << true << "HAUS" << QStringList{"house : haus"};
        QTest::newRow("whole words, case on") << true << true << true << "haus" << QStringList{};
        // With accents off but case on, "Kase" finds the capitalised entry and not the lower-case
        // one.
        QTest::newRow("accents off")
            << false << true << false << "Kase" << QStringList{Utf8("cheese : K\u00e4se")};
        QTest::newRow("accents and case off")
            << false << false << false << "kase"
            << QStringList{Utf8("cheese : K\u00e4se"), Utf8("cheese, lower-case : k\u00e4se")};
        // No line can hold a character outside Windows-1252; it is not searched as "?".
        QTest::newRow("character outside Windows-1252 matches nothing")
            << true << true << false << Utf8("a\u03a9b") << QStringList{};
        // The word list does contain an l, in "lower-case", so this row would find a line if the
        // Polish letter were reduced to a plain l. In the same way the row before would find "a?b"
        // if the Greek letter were replaced by a question mark.
        QTest::newRow("character outside Windows-1252, accents and case off")
            << false << false << false << Utf8("\u0142") << QStringList{};
        QTest::newRow("a question mark of its own")
            << true << true << false << "a?b" << QStringList{"question mark : a?b"};
    }
    void searchTakesTheOptionsAndTheQuery() {
        QFETCH(bool, accents);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, whole);
        QFETCH(QString, query);
        QFETCH(QStringList, lines);
        TempDir folder;
        folder.write("woerter.txt", kWordList);
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // All three boxes are set, whatever their start state, so a row means exactly what its
        // columns say.
        ui.cb_accents->setChecked(accents);
        ui.cb_case->setChecked(caseSensitive);
        ui.cb_whole->setChecked(whole);
        Search(form, query);
        QCOMPARE(ListLines(form), lines);
    }

    void viewShowsTheFirstLineOfTheLatestSearch() {
        TempDir folder;
        // The query "|x" matches across the bar and picks the 30 a-lines, "|y" the 30 b-lines. At
        // 11 pixels of text a line, 30 lines need at least 330 pixels against the list's 141, so
        // neither result fits the view. Staying at the top would show "x : a0", and scrolling to
        // the very end would show one of the last b-lines.
        folder.write("woerter.txt",
                     NumberedList("a", 0, 30, "|x") + NumberedList("b", 0, 30, "|y"));
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        Search(form, QStringLiteral("|x"));
        Search(form, QStringLiteral("|y"));
        // Scrolling and layout may still be queued as events, so they are delivered before the
        // line at the top edge is looked up.
        QCoreApplication::processEvents();
        QCOMPARE(ui.Memo1->lineText(ui.Memo1->lineAt(QPoint(6, 6))), QStringLiteral("y : b0"));
    }

    void failedSearchKeepsEarlierLinesAndShowsTheError() {
        TempDir folder;
        folder.write("woerter.txt", kWordList);
        ShownForm shown;
        TForm1& form = *shown.form;
        Search(form, QStringLiteral("aus"));
        // The word list is read afresh for each search: removing it makes the next one fail, and
        // writing it again below makes the third succeed in the same window.
        std::filesystem::remove(folder.path() / "woerter.txt");
        // The closer has to exist before the click. A message box runs its own event loop, so
        // without something to close it the click would not return.
        MessageBoxCloser closer;
        Search(form, QStringLiteral("aus"));
        QCOMPARE(closer.seen().size(), 1u);
        QCOMPARE(closer.seen().front().text, QStringLiteral("Datei nicht gefunden."));
        QCOMPARE(closer.seen().front().title, App().title());
        QCOMPARE(closer.seen().front().icon, QMessageBox::Critical);
        QCOMPARE(ListLines(form), QStringList({"house : Haus", "mouse : Maus"}));
        // Afterwards the window carries on as before.
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        folder.write("woerter.txt", kWordList);
        Search(form, QStringLiteral("Haus"));
        QCOMPARE(ListLines(form), QStringList({"house : Haus", "mouse : Maus", "house : Haus"}));
        // Still one box: the successful search after the failure must not raise another.
        QCOMPARE(closer.seen().size(), 1u);
    }

    // The window's search into its list, as Button1Click makes it, but through a reader whose
    // third read fails: the lines found before the failure stay, and the error is shown.
    void readErrorKeepsTheLinesFoundBeforeIt() {
        TempDir folder;
        // Two-digit numbers make all lines equally long: "w10|x" with CR LF is 7 bytes. The two
        // blocks read before the failure hold 32 bytes, which is four whole lines and 4 bytes of
        // the fifth.
        folder.write("woerter.txt", NumberedList("w", 10, 40, "|x"));
        constexpr int kFailingRead = 3;  // after two blocks
        constexpr std::size_t kBlockSize = 16;
        // What the search itself delivers before the failure.
        FaultFileSystem probeFiles;
        // The same failing search runs first into a plain receiver, without a window. Its lines
        // become the expected list, so the test does not fix how many lines get through before the
        // error.
        probeFiles.failReadNumber = kFailingRead;
        DictionaryFile probeFile(probeFiles, kBlockSize);
        CollectingReceiver probe;
        QVERIFY_THROWS_EXCEPTION(DictionaryIoError,
                                 SearchDictionary("|x", SearchOptions{}, probe, probeFile));
        QStringList delivered;
        // Results arrive in Windows-1252 and must be converted before they can be compared with
        // text taken from the list.
        for (const ResultLine& line : probe.lines)
            delivered.push_back(QString::fromStdString(Cp1252ToUtf8(line)));
        // If nothing had been delivered, an empty list would match below and the test would say
        // nothing about keeping lines.
        QVERIFY(!delivered.empty());

        ShownForm shown;
        TForm1& form = *shown.form;
        // A new file system and file, so that nothing from the trial run above carries over.
        FaultFileSystem files;
        files.failReadNumber = kFailingRead;
        DictionaryFile file(files, kBlockSize);
        MessageBoxCloser closer;
        // Through the application's dispatch, which shows an error that leaves a handler.
        App().dispatch([&] {
            ResultListAppender results(*form.controls().Memo1);
            SearchDictionary("|x", SearchOptions{}, results, file);
        });
        QCOMPARE(closer.seen().size(), 1u);
        QCOMPARE(closer.seen().front().text, QStringLiteral("E/A-Fehler 1005."));
        QCOMPARE(ListLines(form), delivered);
        // `file` is still alive here, so what it had opened must have been given back when the
        // search ended by exception, not later in a destructor.
        QVERIFY(files.allReleased());
    }

    void labelClickTogglesItsCheckBox_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::newRow("Label2") << "Label2"
                                << "cb_accents";
        QTest::newRow("Label3") << "Label3"
                                << "cb_case";
        QTest::newRow("Label4") << "Label4"
                                << "cb_whole";
    }
    void labelClickTogglesItsCheckBox() {
        QFETCH(QString, label);
        QFETCH(QString, box);
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        auto* clicked = form.findChild<QLabel*>(label);
        QList<QCheckBox*> boxes = {ui.cb_accents, ui.cb_case, ui.cb_whole};
        // The start states are recorded because they differ: two boxes begin checked and one
        // unchecked.
        QList<bool> start;
        for (QCheckBox* b : boxes) start.push_back(b->isChecked());

        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(3, 3));
        // For the row Label3, cb_case goes from checked to unchecked while cb_accents and cb_whole
        // must stay as recorded. The second click then has to restore the start state, and the
        // focus must not have left the query.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QCOMPARE(boxes[i]->isChecked(), boxes[i]->objectName() == box ? !start[i] : start[i]);
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(3, 3));
        for (qsizetype i = 0; i < boxes.size(); ++i) QCOMPARE(boxes[i]->isChecked(), start[i]);
        QCOMPARE(QApplication::focusWidget(), ui.ed_query);
    }

    void checkBoxesToggleThemselves() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        QTest::mouseClick(ui.cb_whole, Qt::LeftButton);
        QVERIFY(ui.cb_whole->isChecked());
        // Space acts on the control with the focus, so cb_case is given it first. Unlike cb_whole
        // it starts checked, so the first press clears it and the second sets it again.
        ui.cb_case->setFocus();
        Key(form, Qt::Key_Space);
        QVERIFY(!ui.cb_case->isChecked());
        Key(form, Qt::Key_Space);
        QVERIFY(ui.cb_case->isChecked());
    }

    // Five controls with three keys give 15 rows, and Escape on the three buttons adds 3. Return
    // and Enter on a button are left out because there they do act, as keysPressTheFocusedButton
    // checks. Keys are stored as int and cast back to Qt::Key in the test.
    void keysThatStartNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        for (const char* focus : {"ed_query", "cb_accents", "cb_case", "cb_whole", "Memo1"})
            for (auto [key, name] :
                 {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter"},
                  std::pair{Qt::Key_Escape, "Escape"}})
                QTest::addRow("%s in %s", name, focus) << focus << int(key);
        for (const char* focus : {"Button1", "Button2", "Button3"})
            QTest::addRow("Escape on %s", focus) << focus << int(Qt::Key_Escape);
    }
    void keysThatStartNothing() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        TempDir folder;
        folder.write("woerter.txt", kWordList);
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        // The query would find a line, so a search started by mistake shows up in Memo1 instead of
        // passing unnoticed.
        ui.ed_query->setText(QStringLiteral("Haus"));
        auto* target = form.findChild<QWidget*>(focus);
        target->setFocus(Qt::OtherFocusReason);
        // Had the control refused the focus, the key would go elsewhere and the test would pass
        // without testing it.
        QCOMPARE(QApplication::focusWidget(), target);
        const QList<bool> boxes = {ui.cb_accents->isChecked(), ui.cb_case->isChecked(),
                                   ui.cb_whole->isChecked()};
        // A box that opens against expectation is closed and counted, rather than blocking the
        // test run.
        MessageBoxCloser closer;

        Key(form, Qt::Key(key));

        QVERIFY(ui.Memo1->isEmpty());
        QVERIFY(shown.links.opened.empty());
        QVERIFY(form.isVisible());
        QVERIFY(closer.seen().empty());
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE((QList<bool>{ui.cb_accents->isChecked(), ui.cb_case->isChecked(),
                              ui.cb_whole->isChecked()}),
                 boxes);
    }

    void keysPressTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        for (const char* button : {"Button1", "Button2", "Button3"})
            for (auto [key, name] :
                 {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter"},
                  std::pair{Qt::Key_Space, "Space"}})
                QTest::addRow("%s on %s", name, button) << button << int(key);
    }
    void keysPressTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        TempDir folder;
        folder.write("woerter.txt", kWordList);
        ShownForm shown;
        TForm1& form = *shown.form;
        form.controls().ed_query->setText(QStringLiteral("Haus"));
        auto* target = form.findChild<QPushButton*>(button);
        target->setFocus(Qt::TabFocusReason);

        Key(form, Qt::Key(key));

        // Every button is checked for all three effects: Button1 alone adds a line, Button2 alone
        // hides the window, and Button3 alone opens an address. The form is hidden, not destroyed,
        // so its list can still be read after Button2.
        QCOMPARE(ListLines(form),
                 button == "Button1" ? QStringList{"house : Haus"} : QStringList{});
        QCOMPARE(form.isVisible(), button != "Button2");
        QCOMPARE(shown.links.opened.size(), button == "Button3" ? 1u : 0u);
    }

    void searchClickKeepsTheFocusSoEnterRepeats() {
        TempDir folder;
        folder.write("woerter.txt", kWordList);
        ShownForm shown;
        TForm1& form = *shown.form;
        Search(form, QStringLiteral("Haus"));
        // The focus stays on the button after the click and does not return to the query, so
        // Return presses it again and a second, equal line appears.
        QCOMPARE(QApplication::focusWidget(), form.controls().Button1);
        Key(form, Qt::Key_Return);
        QCOMPARE(ListLines(form), QStringList({"house : Haus", "house : Haus"}));
    }

    void altBQuitsInGerman() {
        ShownForm shown;
        TForm1& form = *shown.form;
        // Alt+Q must do nothing. Looking right after the key would prove little, because the
        // effect of a shortcut arrives late; hence the wait before the window is checked, and the
        // polling after Alt+B.
        Key(form, Qt::Key_Q, Qt::AltModifier);
        QTest::qWait(300);  // a shortcut's click comes 100 ms late
        QVERIFY(form.isVisible());
        Key(form, Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(!form.isVisible());
    }

    void quitButtonClosesTheWindow() {
        ShownForm shown;
        QTest::mouseClick(shown.form->controls().Button2, Qt::LeftButton);
        // A real mouse click acts before mouseClick returns, so no waiting is needed here, in
        // contrast to the shortcut above.
        QVERIFY(!shown.form->isVisible());
    }

    void links_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        const QString home = Utf8(settings::HomePageAddress);
        QTest::newRow("Label5: home page") << "Label5" << home;
        // The download address takes nothing but the host from the home page address; a path or
        // port given there would not be carried over.
        QTest::newRow("Button3: download page") << "Button3"
                                                << "http://" + QUrl(home).host() + "/downloads.php";
        QTest::newRow("Label8: mail")
            << "Label8"
            << "mailto:" + Utf8(settings::ContactAddress) + "?subject=Offline%20dictionary";
    }
    void links() {
        QFETCH(QString, control);
        QFETCH(QString, address);
        ShownForm shown;
        TForm1& form = *shown.form;
        QVERIFY(address.startsWith("http://") || address.startsWith("mailto:"));
        // An address typed into the query must not find its way into what is opened.
        form.controls().ed_query->setText(QStringLiteral("http://typed.example/?q=x y"));
        QTest::mouseClick(form.findChild<QWidget*>(control), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(shown.links.opened.size(), 1u);
        // The encoded form is compared, so the space in the mail subject has to appear as %20,
        // which a decoded string would hide.
        QCOMPARE(QString::fromLatin1(shown.links.opened.front().toEncoded()), address);
        QVERIFY(shown.links.opened.front().isValid());
    }

    void picturesOpenNothing() {
        ShownForm shown;
        // Image2 and Image3 show a hand cursor, yet a click on them must neither open an address
        // nor start a search.
        for (QLabel* picture : Pictures(*shown.form))
            QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(shown.links.opened.empty());
        QVERIFY(shown.form->controls().Memo1->isEmpty());
    }
};

// A QApplication must exist before this is called, since the tests create widgets. The result is 0
// when everything passed and nonzero otherwise, so it can serve as an exit code.
int RunFormTests(int argc, char** argv) {
    FormTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "form_test.moc"
