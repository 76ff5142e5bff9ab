#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "result_list.h"
#include "result_list_accessible.h"
#include "result_list_appender.h"
#include "shown_line.h"
#include "ui_tests.h"

namespace wb::test {

namespace {

using Lines = std::vector<ResultLine>;
using Position = ResultList::Position;

Lines SampleLines() {
    return {"house : Haus",
            "cheese : K\xE4se",  // Windows-1252 umlaut
            "b\nc|d : a",        // a lone LF belongs to the line
            "euro : \x80",
            " : ",
            std::string("nul\0byte : x", 12),
            "apples : \xC4pfel",
            "school : \xC9"
            "cole",
            "last but one : y",
            "last : z"};
}

Lines Numbered(const char* prefix, int count, int length = 0) {
    Lines lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(prefix + std::to_string(i) + " : " + std::string(length, 'w'));
    return lines;
}

// Lines of words, some wrapping once or more at the list's width, one a single long word.
Lines WrappingLines() {
    return {"house : Haus",
            "to care for somebody, to look after somebody : sich um jemanden k\xFCmmern",
            "a\tb : tabs\tand\tgaps",
            std::string(90, 'x') + " : one word longer than a row",
            "short : kurz",
            "the quick brown fox jumps over the lazy dog, and the dog does not mind at all "
            "because it is asleep : der schnelle braune Fuchs",
            "\xC4pfel, Birnen und Pflaumen : apples, pears and plums",
            "control\x01pictures\n : \x7F\x81",
            "last : z"};
}

QString Shown(const ResultLine& line) {
    std::string utf8;
    AppendAsShown(line, utf8);
    return QString::fromStdString(utf8);
}

QFont ListFont() {
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    return font;
}

// Both lists look as the window's does: white, black text, Verdana of 11 pixels, a scroll bar
// always there, 329 by 141 pixels.
void LookLikeTheWindowsList(QAbstractScrollArea& list) {
    QPalette palette = list.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    list.setPalette(palette);
    list.setFont(ListFont());
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.resize(329, 141);
}

// The list as the window had it before: a read-only plain text edit, one appendPlainText a
// line. What the new list does is held against it.
std::unique_ptr<QPlainTextEdit> PlainTextEdit(const Lines& lines) {
    auto edit = std::make_unique<QPlainTextEdit>();
    LookLikeTheWindowsList(*edit);
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    for (const ResultLine& line : lines) edit->appendPlainText(Shown(line));
    return edit;
}

void AppendBatched(ResultList& list, const Lines& lines, std::size_t batch = 4096) {
    ResultListAppender appender(list, batch);
    for (const ResultLine& line : lines) appender.add(line);
    appender.finish();
}

std::unique_ptr<ResultList> NewList(const Lines& lines) {
    auto list = std::make_unique<ResultList>();
    LookLikeTheWindowsList(*list);
    AppendBatched(*list, lines);
    return list;
}

QString PlainSelection(const QPlainTextEdit& edit) {
    return edit.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

// The two lists side by side, shown first and then given the same lines as a search gives
// them, each with the caret at the start and its first line at the top.
struct Pair {
    std::unique_ptr<QPlainTextEdit> before = PlainTextEdit({});
    std::unique_ptr<ResultList> after = NewList({});

    std::array<QAbstractScrollArea*, 2> both() const { return {before.get(), after.get()}; }
};

// The same caret, anchor and selected text in both, or a message that says how they differ.
bool SameSelection(const Pair& pair) {
    const QTextCursor old = pair.before->textCursor();
    const ResultList& now = *pair.after;
    if (now.cursorPosition() == old.position() && now.anchorPosition() == old.anchor() &&
        now.selectedText() == PlainSelection(*pair.before))
        return true;
    qWarning("the plain text edit selects %d to %d, %s; the list %lld to %lld, %s", old.anchor(),
             old.position(), qPrintable(PlainSelection(*pair.before)),
             static_cast<long long>(now.anchorPosition()),
             static_cast<long long>(now.cursorPosition()), qPrintable(now.selectedText()));
    return false;
}

// The mouse moved with the left button held, as a drag delivers it.
void MoveHeld(QWidget* view, QPoint to) {
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     {});
    QCoreApplication::sendEvent(view, &move);
}

void Drag(QWidget* view, QPoint from, QPoint to) {
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    MoveHeld(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

std::unique_ptr<Pair> ShownPair(const Lines& lines) {
    auto pair = std::make_unique<Pair>();
    pair->before->move(0, 0);
    pair->after->move(400, 0);
    pair->before->show();
    pair->after->show();
    if (!QTest::qWaitForWindowExposed(pair->before.get()) ||
        !QTest::qWaitForWindowExposed(pair->after.get()))
        qFatal("the lists did not show");
    for (const ResultLine& line : lines) pair->before->appendPlainText(Shown(line));
    AppendBatched(*pair->after, lines);
    pair->before->moveCursor(QTextCursor::Start);
    pair->before->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    return pair;
}

// Pixels that differ by more than anti-aliasing does, where the two pictures disagree.
int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                                 std::abs(p.blue() - q.blue());
            if (distance > 96) ++different;
        }
    return different;
}

void SavePicture(const QImage& picture, const QString& name) {
    const QByteArray folder = qgetenv("WB_RESULT_LIST_PICTURES");
    if (!folder.isEmpty()) picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
}

// What each list tells assistive technology of its caret, its selection and text added, as
// the events leave it for a screen reader: "caret 12", "selection 4-9" (as the event gives
// them), "inserted 40, 7 characters". While it records, accessibility is on and its events come
// here instead of to the platform.
class ToldRecorder {
public:
    explicit ToldRecorder(const Pair& pair) : ToldRecorder(pair.before.get(), pair.after.get()) {}
    // Either may be null.
    ToldRecorder(const QObject* before, const QObject* after)
        : before_(before), after_(after), wasActive_(QAccessible::isActive()) {
        current_ = this;
        // Qt sends accessibility events only while the platform says a screen reader listens.
        Platform()->setActive(true);
        previous_ = QAccessible::installUpdateHandler(&Record);
    }
    ~ToldRecorder() {
        QAccessible::installUpdateHandler(previous_);
        Platform()->setActive(wasActive_);
        current_ = nullptr;
    }
    ToldRecorder(const ToldRecorder&) = delete;
    ToldRecorder& operator=(const ToldRecorder&) = delete;

    // What was told since the last call, each thing once, sorted: a text edit tells some
    // things twice, and in an order that differs from gesture to gesture.
    QStringList takeBefore() { return Distinct(std::exchange(toldBefore_, {})); }
    QStringList takeAfter() { return Distinct(std::exchange(toldAfter_, {})); }

private:
    static QPlatformAccessibility* Platform() {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    static void Record(QAccessibleEvent* event) {
        ToldRecorder* self = current_;
        if (self == nullptr) return;
        QStringList* told = event->object() == self->before_  ? &self->toldBefore_
                            : event->object() == self->after_ ? &self->toldAfter_
                                                              : nullptr;
        if (told == nullptr || event->object() == nullptr) return;
        if (event->type() == QAccessible::TextCaretMoved) {
            *told << QString("caret %1")
                         .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        } else if (event->type() == QAccessible::TextSelectionChanged) {
            const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
            *told << QString("selection %1-%2")
                         .arg(selection->selectionStart())
                         .arg(selection->selectionEnd());
        } else if (event->type() == QAccessible::TextInserted) {
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            *told << QString("inserted %1, %2 characters")
                         .arg(inserted->changePosition())
                         .arg(inserted->textInserted().size());
        }
    }

    static QStringList Distinct(QStringList told) {
        told.sort();
        told.removeDuplicates();
        return told;
    }

    static inline ToldRecorder* current_ = nullptr;
    const QObject* before_;
    const QObject* after_;
    bool wasActive_;
    QAccessible::UpdateHandler previous_ = nullptr;
    QStringList toldBefore_;
    QStringList toldAfter_;
};

// One step of a gesture, as the tables below write it: a key ("Ctrl+Shift+End"), or a mouse
// event at the left edge of a character ("press @5", "move @40", "release @40", "click @9",
// "double @5" for the second press of a double click, "wait" for the double-click time).
void Perform(QAbstractScrollArea* list, const ResultList& geometry, const QString& step) {
    const QStringList words = step.split(u' ');
    if (words.size() == 1 && words[0] == "wait") {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        return;
    }
    if (words.size() == 1) {
        const QKeyCombination key = QKeySequence(words[0])[0];
        QTest::keyClick(list, key.key(), key.keyboardModifiers());
        return;
    }
    const QRectF box = geometry.characterRect(words[1].mid(1).toLongLong());
    const QPoint at = QPointF(box.left(), box.center().y()).toPoint();
    QWidget* view = list->viewport();
    const QPointF global = view->mapToGlobal(QPointF(at));
    if (words[0] == "press") QTest::mousePress(view, Qt::LeftButton, {}, at);
    else if (words[0] == "release") QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    else if (words[0] == "click") QTest::mouseClick(view, Qt::LeftButton, {}, at);
    else if (words[0] == "move") MoveHeld(view, at);
    else if (words[0] == "double") {
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(view, &twice);
    } else {
        qFatal("no such step: %s", qPrintable(step));
    }
}

QAccessibleTextInterface* AccessibleText(ResultList& list) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list);
    return accessible ? accessible->textInterface() : nullptr;
}

}  // namespace

class ResultListTest : public QObject {
    Q_OBJECT

private slots:
    void batchesLookLikeSingleAppends_data() {
        QTest::addColumn<int>("batch");
        QTest::addColumn<bool>("earlierLines");
        for (int batch : {1, 2, 3, 4096})
            for (bool earlier : {false, true})
                QTest::addRow("batch %d%s", batch, earlier ? ", after earlier lines" : "")
                    << batch << earlier;
    }
    void batchesLookLikeSingleAppends() {
        QFETCH(int, batch);
        QFETCH(bool, earlierLines);
        Lines lines = earlierLines ? Numbered("earlier ", 2) : Lines{};
        const std::unique_ptr<QPlainTextEdit> single = [&] {
            Lines all = lines;
            for (const ResultLine& line : SampleLines()) all.push_back(line);
            return PlainTextEdit(all);
        }();
        ResultList batched;
        if (earlierLines) AppendBatched(batched, lines, 1);
        AppendBatched(batched, SampleLines(), static_cast<std::size_t>(batch));
        QCOMPARE(batched.toPlainText(), single->toPlainText());
        QCOMPARE(batched.lineCount(), single->blockCount());
        QCOMPARE(batched.lineCount(), (earlierLines ? 2 : 0) + 10);
        QCOMPARE(batched.lineText(earlierLines ? 3 : 1), QString::fromUtf8("cheese : K\u00e4se"));
        QCOMPARE(batched.characterCount(), single->document()->characterCount() - 1);
    }

    // Each result is one list line, whatever bytes it holds; what is shown is what is copied.
    void controlBytesShowAsPictures_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("shown");
        auto row = [](const char* name, QByteArray line, const char* shownUtf8) {
            QTest::newRow(name) << line << QString::fromUtf8(shownUtf8);
        };
        row("LF", "b\nc|d : a", "b\u240Ac|d : a");
        row("LF at both ends", "\nx : y\n", "\u240Ax : y\u240A");
        row("two LFs", "a\n\nb : c", "a\u240A\u240Ab : c");
        row("NUL", QByteArray("nul\0byte : x", 12), "nul\u2400byte : x");
        row("CR", "a\rb : c", "a\u240Db : c");
        row("SOH, BEL, BS", "\x01\x07\x08 : z", "\u2401\u2407\u2408 : z");
        row("VT, FF", "a\x0B\x0C : z", "a\u240B\u240C : z");
        row("ESC and unit separator", "\x1B\x1F : z", "\u241B\u241F : z");
        row("DEL", "a\x7F : z", "a\u2421 : z");
        row("tab stays a tab", "a\tb : c", "a\tb : c");
        row("blank and printable ASCII", " ~!0Az : ", " ~!0Az : ");
        row("Windows-1252 letters and signs", "K\xE4se \x80 \x85 \x9F : \xFF",
            "K\u00e4se \u20ac \u2026 \u0178 : \u00ff");
        row("the byte 0xE2 is a letter", "\xE2 : x", "\u00e2 : x");
        // The bytes Windows-1252 leaves undefined, one by one.
        row("undefined 0x81", "a\x81 : z", "a\uFFFD : z");
        row("undefined 0x8D", "a\x8D : z", "a\uFFFD : z");
        row("undefined 0x8F", "a\x8F : z", "a\uFFFD : z");
        row("undefined 0x90", "a\x90 : z", "a\uFFFD : z");
        row("undefined 0x9D", "a\x9D : z", "a\uFFFD : z");
        row("empty", "", "");
    }
    void controlBytesShowAsPictures() {
        QFETCH(QByteArray, line);
        QFETCH(QString, shown);
        QCOMPARE(Shown(line.toStdString()), shown);

        ResultList list;
        AppendBatched(list, Numbered("earlier ", 1), 1);
        AppendBatched(list, {line.toStdString(), "after : it"}, 4096);
        QCOMPARE(list.lineCount(), 3);
        QCOMPARE(list.lineText(1), shown);
        QCOMPARE(list.lineText(2), QStringLiteral("after : it"));

        list.setCursorPosition(list.lineStart(1));
        list.setCursorPosition(list.lineEnd(1), true);
        QGuiApplication::clipboard()->clear();
        list.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
    }

    void nothingToAppendLeavesTheList() {
        ResultList list;
        AppendBatched(list, Numbered("earlier ", 3));
        const QString before = list.toPlainText();
        const ResultList::Position caret = list.cursorPosition();
        AppendBatched(list, {}, 4);
        QCOMPARE(list.toPlainText(), before);
        QCOMPARE(list.cursorPosition(), caret);
    }

    void firstLineOfTheSearchIsShown_data() {
        QTest::addColumn<int>("lineLength");
        QTest::newRow("short lines") << 0;
        QTest::newRow("lines that wrap") << 120;
    }
    void firstLineOfTheSearchIsShown() {
        QFETCH(int, lineLength);
        ResultList list;
        LookLikeTheWindowsList(list);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        AppendBatched(list, Numbered("first ", 50, lineLength), 7);
        QCoreApplication::processEvents();
        QCOMPARE(list.lineAt(QPoint(6, 6)), 0);
        QCOMPARE(list.cursorPosition(), 0);

        // The caret goes where the view goes, so that a screen reader reads what is shown.
        list.setCursorPosition(list.lineStart(20) + 3);
        AppendBatched(list, Numbered("second ", 50, lineLength), 7);
        QCoreApplication::processEvents();
        QCOMPARE(list.lineAt(QPoint(6, 6)), 50);
        QCOMPARE(list.cursorPosition(), list.lineStart(50));
        QVERIFY(!list.hasSelectedText());

        // A search that finds nothing leaves the view and the caret where they were.
        const int scrolled = list.verticalScrollBar()->value();
        AppendBatched(list, {}, 7);
        QCOMPARE(list.verticalScrollBar()->value(), scrolled);
        QCOMPARE(list.cursorPosition(), list.lineStart(50));

        // Near the end the view cannot scroll that far; the first new line is in view all
        // the same, and the caret on it.
        AppendBatched(list, Numbered("third ", 2, lineLength), 7);
        QCoreApplication::processEvents();
        QCOMPARE(list.lineText(100).left(7), QStringLiteral("third 0"));
        QVERIFY(
            QRectF(list.viewport()->rect()).intersects(list.characterRect(list.lineStart(100))));
        QCOMPARE(list.cursorPosition(), list.lineStart(100));
    }

    // The same lines look as they did in the plain text edit, scrolled anywhere: rows, wraps,
    // font, colours, frame and scroll bar, and a selection.
    void looksAsThePlainTextEditDid_data() {
        QTest::addColumn<int>("scrolledTo");  // -1: the end
        QTest::addColumn<bool>("selection");
        QTest::newRow("top") << 0 << false;
        QTest::newRow("top, selected") << 0 << true;
        QTest::newRow("three rows down, selected") << 3 << true;
        QTest::newRow("seven rows down") << 7 << false;
        QTest::newRow("the end") << -1 << false;
    }
    void looksAsThePlainTextEditDid() {
        QFETCH(int, scrolledTo);
        QFETCH(bool, selection);
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        QPlainTextEdit* before = pair->before.get();
        ResultList* after = pair->after.get();
        QCoreApplication::processEvents();
        // The same rows to scroll through.
        QCOMPARE(after->verticalScrollBar()->maximum(), before->verticalScrollBar()->maximum());
        QCOMPARE(after->verticalScrollBar()->pageStep(), before->verticalScrollBar()->pageStep());
        const int value = scrolledTo < 0 ? before->verticalScrollBar()->maximum() : scrolledTo;
        before->verticalScrollBar()->setValue(value);
        after->verticalScrollBar()->setValue(value);
        if (selection) {
            QTextCursor cursor = before->textCursor();
            cursor.setPosition(20);
            cursor.setPosition(150, QTextCursor::KeepAnchor);
            before->setTextCursor(cursor);
            before->verticalScrollBar()->setValue(value);
            after->setCursorPosition(20);
            after->setCursorPosition(150, true);
            after->verticalScrollBar()->setValue(value);
        }
        QCoreApplication::processEvents();
        const QImage old = before->grab().toImage();
        const QImage now = after->grab().toImage();
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        SavePicture(old, "plain-text-edit-" + name + ".png");
        SavePicture(now, "result-list-" + name + ".png");
        // Anti-aliasing may tint a few edge pixels; a row or a letter out of place is hundreds.
        QVERIFY2(DifferentPixels(old, now) <= 40,
                 qPrintable(QString::number(DifferentPixels(old, now)) + " pixels differ"));
    }

    // A click beside the scroll bar's slider pages as in the plain text edit.
    void theScrollBarPagesAsInThePlainTextEdit() {
        // A row higher than the rest in the first view: a page is then a row less than the
        // scroll bar's page step.
        Lines lines = {"control\x01pictures\n : \x7F\x81"};
        for (const ResultLine& line : Numbered("more ", 40)) lines.push_back(line);
        const std::unique_ptr<Pair> pair = ShownPair(lines);
        for (const auto action :
             {QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepAdd,
              QAbstractSlider::SliderPageStepSub}) {
            pair->before->verticalScrollBar()->triggerAction(action);
            pair->after->verticalScrollBar()->triggerAction(action);
            QCoreApplication::processEvents();
            QCOMPARE(pair->after->verticalScrollBar()->value(),
                     pair->before->verticalScrollBar()->value());
            QCOMPARE(pair->after->lineAt(QPoint(6, 6)),
                     pair->before->cursorForPosition(QPoint(6, 6)).blockNumber());
        }
    }

    // A turn of the wheel scrolls as far as in the plain text edit, and shows the same rows.
    void theWheelScrollsAsInThePlainTextEdit() {
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        for (const int turn : {-120, -120, 120}) {
            for (QAbstractScrollArea* list : pair->both()) {
                const QPointF at(50, 50);
                QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, turn),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(list->viewport(), &wheel);
            }
            QCoreApplication::processEvents();
            QCOMPARE(pair->after->verticalScrollBar()->value(),
                     pair->before->verticalScrollBar()->value());
            QCOMPARE(pair->after->lineAt(QPoint(6, 6)),
                     pair->before->cursorForPosition(QPoint(6, 6)).blockNumber());
        }
        QVERIFY(pair->after->verticalScrollBar()->value() > 0);
    }

    void longLinesWrapAsThePlainTextEditWrapsThem() {
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        QPlainTextEdit* before = pair->before.get();
        ResultList* after = pair->after.get();
        int wrapping = 0;
        for (int line = 0; line < before->blockCount(); ++line) {
            const int rows = before->document()->findBlockByNumber(line).layout()->lineCount();
            QCOMPARE(after->rowsOf(line), rows);
            if (rows > 1) ++wrapping;
        }
        QVERIFY(wrapping >= 3);
    }

    // Keys move the caret and select as in the plain text edit, from the same place.
    void keysMoveAndSelectAsThePlainTextEditDid_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("keys");  // key | modifiers, one after another
        const int shift = int(Qt::ShiftModifier);
        const int control = int(Qt::ControlModifier);
        const int alt = int(Qt::AltModifier);
        auto row = [](const char* name, int from, QList<int> keys) {
            QTest::newRow(name) << from << keys;
        };
        row("right, right", 0, {Qt::Key_Right, Qt::Key_Right});
        row("shift right across a line end", 10,
            {Qt::Key_Right | shift, Qt::Key_Right | shift, Qt::Key_Right | shift,
             Qt::Key_Right | shift});
        row("left at a line start", 13, {Qt::Key_Left, Qt::Key_Left | shift});
        row("down, down, up in wrapped lines", 5, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up});
        row("shift down three rows", 30,
            {Qt::Key_Down | shift, Qt::Key_Down | shift, Qt::Key_Down | shift});
        row("end of a wrapped row", 14, {Qt::Key_End});
        row("end, then shift home", 20, {Qt::Key_End, Qt::Key_Home | shift});
        row("shift end in a wrapped row", 20, {Qt::Key_End | shift});
        row("control end, shift control home", 3,
            {Qt::Key_End | control, Qt::Key_Home | control | shift});
        row("control right, word by word", 14,
            {Qt::Key_Right | control, Qt::Key_Right | control, Qt::Key_Right | control | shift});
        row("control left, word by word", 60, {Qt::Key_Left | control, Qt::Key_Left | control});
        row("right collapses a selection", 20,
            {Qt::Key_Right | shift, Qt::Key_Right | shift, Qt::Key_Right});
        row("down on the last line", 330, {Qt::Key_Down, Qt::Key_Down});
        row("shift down on the last line", 330, {Qt::Key_Down | shift});
        row("down on the last line after select all", 3, {Qt::Key_A | control, Qt::Key_Down});
        row("up on the first line after a selection", 3,
            {Qt::Key_Home | control | shift, Qt::Key_Up});
        row("up on the first line", 5, {Qt::Key_Up});
        row("shift up on the first line", 5, {Qt::Key_Up | shift});
        row("right at the very end", 330, {Qt::Key_End | control, Qt::Key_Right});
        row("page down twice", 0, {Qt::Key_PageDown, Qt::Key_PageDown});
        row("page up from the end", 330, {Qt::Key_PageUp, Qt::Key_PageUp});
        row("space pages down, the caret stays", 20, {Qt::Key_Space});
        row("space twice, shift space", 20, {Qt::Key_Space, Qt::Key_Space, Qt::Key_Space | shift});
        row("down to below the view", 5,
            {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
             Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
        row("control end, then up above the view", 3,
            {Qt::Key_End | control, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
             Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up});
        row("page down", 0, {Qt::Key_PageDown});
        row("shift page down, page up", 0, {Qt::Key_PageDown | shift, Qt::Key_PageUp});
        row("page down twice, page up twice", 100,
            {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageUp});
        row("page up from the middle of the end", 300, {Qt::Key_PageUp, Qt::Key_PageUp});
        row("page up from below the view", 250, {Qt::Key_PageUp});
        // The arrows the caret does not answer scroll the view a row, the caret left in place.
        row("control down scrolls, control up back", 5,
            {Qt::Key_Down | control, Qt::Key_Down | control, Qt::Key_Down | control,
             Qt::Key_Up | control});
        row("alt down scrolls", 5, {Qt::Key_Down | alt, Qt::Key_Down | alt});
        row("control shift down scrolls", 40, {Qt::Key_Down | control | shift});
        row("control up at the top", 5, {Qt::Key_Up | control});
        row("control down past the end", 300,
            {Qt::Key_End | control, Qt::Key_Down | control, Qt::Key_Down | control});
    }
    void keysMoveAndSelectAsThePlainTextEditDid() {
        QFETCH(int, from);
        QFETCH(QList<int>, keys);
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        QPlainTextEdit* before = pair->before.get();
        ResultList* after = pair->after.get();
        QTextCursor cursor = before->textCursor();
        cursor.setPosition(from);
        before->setTextCursor(cursor);
        after->setCursorPosition(from);
        for (const int key : keys) {
            const auto code = Qt::Key(key & ~int(Qt::KeyboardModifierMask));
            const auto modifiers = Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask));
            QTest::keyClick(before, code, modifiers);
            QTest::keyClick(after, code, modifiers);
            QCOMPARE(after->cursorPosition(), before->textCursor().position());
            QCOMPARE(after->anchorPosition(), before->textCursor().anchor());
            QCOMPARE(after->verticalScrollBar()->value(), before->verticalScrollBar()->value());
        }
        QCOMPARE(after->selectedText(), PlainSelection(*before));
    }

    // The Page keys through a longer list, from the caret at several heights in the view, put
    // the caret and the view where the plain text edit put them.
    void pagesAsThePlainTextEditDid_data() {
        QTest::addColumn<int>("line");      // where the caret starts, with that line at the top
        QTest::addColumn<int>("rowsDown");  // then moved this many rows down within the view
        QTest::addColumn<QList<int>>("keys");
        const QList<int> downsAndUps = {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp,
                                        Qt::Key_PageUp, Qt::Key_PageUp};
        for (const int rowsDown : {0, 3, 7}) {
            QTest::addRow("from the top, %d rows down", rowsDown) << 0 << rowsDown << downsAndUps;
            QTest::addRow("from line 20, %d rows down, up", rowsDown)
                << 20 << rowsDown << QList<int>{Qt::Key_PageUp, Qt::Key_PageUp};
            QTest::addRow("from the end, %d rows down, up", rowsDown)
                << 48 << rowsDown << QList<int>{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageUp};
        }
    }
    void pagesAsThePlainTextEditDid() {
        QFETCH(int, line);
        QFETCH(int, rowsDown);
        QFETCH(QList<int>, keys);
        Lines lines = WrappingLines();
        for (const ResultLine& more : Numbered("more ", 40)) lines.push_back(more);
        const std::unique_ptr<Pair> pair = ShownPair(lines);
        QPlainTextEdit* before = pair->before.get();
        ResultList* after = pair->after.get();
        QTextCursor cursor = before->textCursor();
        cursor.setPosition(int(after->lineStart(line)));
        before->setTextCursor(cursor);
        after->setCursorPosition(after->lineStart(line));
        for (int i = 0; i < rowsDown; ++i) {
            QTest::keyClick(before, Qt::Key_Down);
            QTest::keyClick(after, Qt::Key_Down);
        }
        QCOMPARE(after->cursorPosition(), before->textCursor().position());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QTest::keyClick(before, Qt::Key(keys[i]));
            QTest::keyClick(after, Qt::Key(keys[i]));
            const QString step = QString("after key %1 of %2").arg(i + 1).arg(keys.size());
            QVERIFY2(after->verticalScrollBar()->value() == before->verticalScrollBar()->value(),
                     qPrintable(step + QString(": the view at row %1, not %2")
                                           .arg(after->verticalScrollBar()->value())
                                           .arg(before->verticalScrollBar()->value())));
            QVERIFY2(after->cursorPosition() == before->textCursor().position(),
                     qPrintable(step + QString(": the caret at %1, not %2")
                                           .arg(after->cursorPosition())
                                           .arg(before->textCursor().position())));
        }
    }

    // Clicks and drags select as in the plain text edit; what is selected also goes to the
    // X11 primary selection, where there is one.
    void theMouseSelectsAsInThePlainTextEdit_data() {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("shiftClick");  // the second point shift-clicked instead
        QTest::newRow("a click") << QPoint(40, 8) << QPoint(40, 8) << false;
        QTest::newRow("a drag within a row") << QPoint(12, 8) << QPoint(70, 8) << false;
        QTest::newRow("a drag over rows") << QPoint(50, 22) << QPoint(120, 75) << false;
        QTest::newRow("a drag upwards") << QPoint(120, 75) << QPoint(30, 22) << false;
        QTest::newRow("past the end of a row") << QPoint(30, 8) << QPoint(300, 8) << false;
        QTest::newRow("a shift-click") << QPoint(20, 22) << QPoint(200, 60) << true;
    }
    void theMouseSelectsAsInThePlainTextEdit() {
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(bool, shiftClick);
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        for (QAbstractScrollArea* list : pair->both()) {
            QWidget* view = list->viewport();
            if (shiftClick) {
                QTest::mouseClick(view, Qt::LeftButton, {}, press);
                QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, release);
            } else {
                Drag(view, press, release);
            }
        }
        QVERIFY(SameSelection(*pair));
        if (QGuiApplication::clipboard()->supportsSelection() && pair->after->hasSelectedText())
            QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection),
                     pair->after->selectedText());
    }

    // After a drag across a row: a click on what it selected sets the caret there, and a
    // triple click takes the whole line, as in the plain text edit.
    void clicksOnASelectionAsInThePlainTextEdit_data() {
        QTest::addColumn<bool>("triple");
        QTest::newRow("a click on the selection") << false;
        QTest::newRow("a triple click") << true;
    }
    void clicksOnASelectionAsInThePlainTextEdit() {
        QFETCH(bool, triple);
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        for (QAbstractScrollArea* list : pair->both()) {
            QWidget* view = list->viewport();
            const QPoint from(12, 22);
            const QPoint to(90, 22);
            Drag(view, from, to);
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            if (triple) {
                QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(50, 22));
                QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(50, 22));
            } else {
                QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(50, 22));
            }
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
        QVERIFY(SameSelection(*pair));
    }

    // A double click and a drag on from it select whole words, a triple click and a drag
    // whole lines, as in the plain text edit.
    void aDragFromADoubleOrTripleClickSelectsWordsOrLines_data() {
        QTest::addColumn<bool>("triple");
        QTest::addColumn<QPoint>("to");
        for (const bool triple : {false, true}) {
            const char* click = triple ? "triple click" : "double click";
            QTest::addRow("%s, on along the row", click) << triple << QPoint(200, 22);
            QTest::addRow("%s, back to the row above", click) << triple << QPoint(20, 8);
            QTest::addRow("%s, down two rows", click) << triple << QPoint(60, 48);
            QTest::addRow("%s, a word on the next row", click) << triple << QPoint(150, 35);
            QTest::addRow("%s, up past a word's middle", click) << triple << QPoint(34, 22);
        }
    }
    void aDragFromADoubleOrTripleClickSelectsWordsOrLines() {
        QFETCH(bool, triple);
        QFETCH(QPoint, to);
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        for (QAbstractScrollArea* list : pair->both()) {
            QWidget* view = list->viewport();
            const QPoint at(100, 22);
            const QPointF global = view->mapToGlobal(QPointF(at));
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
            // The second press of a double click arrives as the double click itself.
            QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton,
                              Qt::LeftButton, {});
            QCoreApplication::sendEvent(view, &twice);
            if (triple) {
                QTest::mouseRelease(view, Qt::LeftButton, {}, at);
                QTest::mousePress(view, Qt::LeftButton, {}, at);
            }
            MoveHeld(view, to);
            QTest::mouseRelease(view, Qt::LeftButton, {}, to);
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
        QVERIFY(SameSelection(*pair));
    }

    // Held below the view while selecting, the mouse keeps scrolling it, and the selection
    // follows to the end, though the mouse does not move.
    void holdingTheMouseBelowTheViewScrollsOn() {
        Lines lines = WrappingLines();
        for (const ResultLine& line : Numbered("more ", 40)) lines.push_back(line);
        const std::unique_ptr<ResultList> list = NewList(lines);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QWidget* view = list->viewport();
        const ResultList::Position pressed = list->positionAt(QPoint(20, 20));
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
        const QPoint below(20, view->height() + 40);
        QCursor::setPos(view->mapToGlobal(below));
        MoveHeld(view, below);
        if (QCursor::pos() != view->mapToGlobal(below)) QSKIP("the pointer cannot be placed here");
        QTRY_COMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        QTRY_COMPARE(list->lineOf(list->cursorPosition()), list->lineCount() - 1);
        QTest::mouseRelease(view, Qt::LeftButton, {}, below);
        QCOMPARE(list->anchorPosition(), pressed);
    }

    // Ctrl with the wheel zooms a read-only plain text edit, which a font set in pixels
    // does not allow; neither list moves.
    void controlAndTheWheelLeaveTheList() {
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        for (QAbstractScrollArea* list : pair->both()) {
            const QPointF at(50, 50);
            QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list->viewport(), &wheel);
        }
        QCOMPARE(pair->after->verticalScrollBar()->value(),
                 pair->before->verticalScrollBar()->value());
        QCOMPARE(pair->after->font().pixelSize(), pair->before->font().pixelSize());
        QCOMPARE(pair->after->verticalScrollBar()->value(), 0);
    }

    void aDoubleClickSelectsAWord_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("word");
        QTest::newRow("a word") << 1 << "care";
        QTest::newRow("an umlaut word") << 6 << QString::fromUtf8("\u00c4pfel");
    }
    void aDoubleClickSelectsAWord() {
        QFETCH(int, line);
        QFETCH(QString, word);
        const std::unique_ptr<ResultList> list = NewList(WrappingLines());
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        const int at = static_cast<int>(list->lineText(line).indexOf(word));
        QVERIFY(at >= 0);
        const QPointF middle = list->characterRect(list->lineStart(line) + at + 1).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle.toPoint());
        QCOMPARE(list->selectedText(), word);
        if (QGuiApplication::clipboard()->supportsSelection())
            QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), word);
    }

    // What a screen reader is told of the caret and the selection, step by step, is what the
    // plain text edit told it: a collapsing selection tells the caret too, and a selection
    // made where the caret already stood is told.
    void tellsTheCaretAndTheSelectionAsThePlainTextEditDid_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("shift down, then down") << QStringList{"Ctrl+Home", "Shift+Down", "Down"};
        QTest::newRow("shift right twice, then left")
            << QStringList{"Right", "Shift+Right", "Shift+Right", "Left"};
        QTest::newRow("all to the end, then home")
            << QStringList{"Ctrl+Shift+End", "Ctrl+Home", "Shift+Up"};
        QTest::newRow("select all with the caret at the end")
            << QStringList{"Ctrl+End", "Ctrl+A", "Ctrl+A", "Up"};
        QTest::newRow("select all at the start") << QStringList{"Ctrl+A", "Left"};
        QTest::newRow("select all, then down on the last row") << QStringList{"Ctrl+A", "Down"};
        QTest::newRow("a click clears a drag's selection")
            << QStringList{"press @2", "move @9", "release @9", "wait", "click @30"};
        QTest::newRow("a click on a drag's selection clears it")
            << QStringList{"press @2", "move @30", "release @30", "wait", "click @9"};
        QTest::newRow("a double click pressed at a word's end")
            << QStringList{"click @5", "double @5", "release @5", "wait"};
        QTest::newRow("a double click and a drag by words") << QStringList{
            "click @15", "double @15", "move @40", "move @60", "release @60", "wait"};
        QTest::newRow("a double click and a move within the word")
            << QStringList{"click @15", "double @15", "move @14", "release @14", "wait"};
        QTest::newRow("a triple click and a move within the line")
            << QStringList{"click @15", "double @15",  "release @15", "press @15",
                           "move @20",  "release @20", "wait"};
        QTest::newRow("a triple click and a drag by lines")
            << QStringList{"click @15", "double @15",   "release @15", "press @15",
                           "move @100", "release @100", "wait"};
        QTest::newRow("a shift click") << QStringList{"click @3", "Shift+Right", "click @20"};
    }
    void tellsTheCaretAndTheSelectionAsThePlainTextEditDid() {
        QFETCH(QStringList, steps);
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        for (QAbstractScrollArea* list : pair->both()) {
            list->setFocus();
            QTextCursor cursor = pair->before->textCursor();
            cursor.setPosition(3);
            pair->before->setTextCursor(cursor);
            pair->after->setCursorPosition(3);
        }
        ToldRecorder told(*pair);
        int toldSteps = 0;
        for (const QString& step : steps) {
            for (QAbstractScrollArea* list : pair->both()) Perform(list, *pair->after, step);
            const QStringList before = told.takeBefore();
            const QStringList after = told.takeAfter();
            if (!before.isEmpty()) ++toldSteps;
            QVERIFY2(after == before,
                     qPrintable(step + ": the plain text edit told " + before.join(", ") +
                                "; the list " + after.join(", ")));
            QVERIFY(SameSelection(*pair));
        }
        QVERIFY(toldSteps > 0);
    }

    // Asked for by the keyboard, the menu opens at the caret, where the plain text edit's did.
    void theMenuKeyOpensTheMenuAtTheCaret_data() {
        QTest::addColumn<int>("caret");
        QTest::newRow("at the start") << 0;
        QTest::newRow("in a wrapped row") << 70;
        QTest::newRow("below the view") << 320;
    }
    void theMenuKeyOpensTheMenuAtTheCaret() {
        QFETCH(int, caret);
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        QTextCursor cursor = pair->before->textCursor();
        cursor.setPosition(caret);
        pair->before->setTextCursor(cursor);
        pair->after->verticalScrollBar()->setValue(0);
        pair->after->setCursorPosition(caret);
        pair->before->verticalScrollBar()->setValue(0);
        pair->after->verticalScrollBar()->setValue(0);
        std::array<QPoint, 2> opened;
        for (int i = 0; i < 2; ++i) {
            QAbstractScrollArea* list = pair->both()[std::size_t(i)];
            // As the window hands on the Menu key: the event's own place is the middle.
            const QPoint middle = list->rect().center();
            QContextMenuEvent asked(QContextMenuEvent::Keyboard, middle, list->mapToGlobal(middle));
            QCoreApplication::sendEvent(list, &asked);
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            QWidget* menu = QApplication::activePopupWidget();
            opened[std::size_t(i)] = menu->pos() - list->mapToGlobal(QPoint(0, 0));
            menu->close();
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        }
        QCOMPARE(opened[1], opened[0]);
        QCOMPARE(pair->after->verticalScrollBar()->value(),
                 pair->before->verticalScrollBar()->value());
    }

    // The caret shows steadily while the list has the focus, as in the plain text edit, which
    // blinks only a caret that edits.
    void theCaretDoesNotBlink() {
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(60);
        for (QAbstractScrollArea* list : pair->both()) {
            list->activateWindow();
            list->setFocus();
            QTRY_VERIFY(list->hasFocus());
        }
        std::array<QImage, 2> first;
        for (int i = 0; i < 2; ++i)
            first[std::size_t(i)] = pair->both()[std::size_t(i)]->grab().toImage();
        bool steady = true;
        for (int look = 0; look < 8 && steady; ++look) {
            QTest::qWait(17);
            for (int i = 0; i < 2; ++i) {
                QAbstractScrollArea* list = pair->both()[std::size_t(i)];
                if (!list->hasFocus()) continue;
                if (list->grab().toImage() != first[std::size_t(i)]) {
                    qWarning("the %s changed after %d ms", i == 0 ? "plain text edit" : "list",
                             17 * (look + 1));
                    steady = false;
                }
            }
        }
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
        QVERIFY(steady);
        QVERIFY(DifferentPixels(first[0], first[1]) <= 40);
        // And it is there: without the focus the list shows no caret.
        pair->after->clearFocus();
        QVERIFY(pair->after->grab().toImage() != first[1]);
    }

    // A row of a wrapped line ends, for assistive technology, where the plain text edit's
    // ended: before the blank the row broke at.
    void rowsEndForAssistiveTechnologyAsInThePlainTextEdit() {
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        QAccessibleTextInterface* before =
            QAccessible::queryAccessibleInterface(pair->before.get())->textInterface();
        QAccessibleTextInterface* after = AccessibleText(*pair->after);
        QCOMPARE(after->characterCount(), before->characterCount());
        int blanksLeftOut = 0;
        for (int offset = 0; offset < before->characterCount(); ++offset) {
            int oldStart = -1;
            int oldEnd = -1;
            int start = -1;
            int end = -1;
            const QString old =
                before->textAtOffset(offset, QAccessible::LineBoundary, &oldStart, &oldEnd);
            const QString now =
                after->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            QVERIFY2(start == oldStart && end == oldEnd && now == old,
                     qPrintable(QString("at %1 the plain text edit gives %2-%3, the list %4-%5")
                                    .arg(offset)
                                    .arg(oldStart)
                                    .arg(oldEnd)
                                    .arg(start)
                                    .arg(end)));
            if (end < after->characterCount() && after->text(end, end + 1) == " " &&
                pair->after->lineOf(end) == pair->after->lineOf(end + 1))
                ++blanksLeftOut;
        }
        QVERIFY(blanksLeftOut > 0);
    }

    // Copy and Select All, with their shortcuts, enabled as in the plain text edit's menu.
    void theContextMenuOffersCopyAndSelectAll() {
        const std::unique_ptr<Pair> pair = ShownPair(WrappingLines());
        QPlainTextEdit* before = pair->before.get();
        ResultList* after = pair->after.get();
        for (bool selected : {false, true}) {
            if (selected) {
                QTextCursor cursor = before->textCursor();
                cursor.setPosition(2);
                cursor.setPosition(9, QTextCursor::KeepAnchor);
                before->setTextCursor(cursor);
                after->setCursorPosition(2);
                after->setCursorPosition(9, true);
            }
            const std::unique_ptr<QMenu> old(before->createStandardContextMenu());
            const std::unique_ptr<QMenu> now(after->createStandardContextMenu());
            QStringList oldEntries;
            for (QAction* action : old->actions())
                if (action->isVisible() && !action->isSeparator())
                    oldEntries << action->text() + (action->isEnabled() ? "" : " (off)");
            QStringList newEntries;
            for (QAction* action : now->actions())
                if (action->isVisible() && !action->isSeparator())
                    newEntries << action->text() + (action->isEnabled() ? "" : " (off)");
            QCOMPARE(newEntries, oldEntries);
            QCOMPARE(now->actions().size(), 3);  // Copy, a separator, Select All
        }
        const std::unique_ptr<QMenu> menu(after->createStandardContextMenu());
        QGuiApplication::clipboard()->clear();
        menu->findChild<QAction*>(QStringLiteral("edit-copy"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("use : H"));
        menu->findChild<QAction*>(QStringLiteral("select-all"))->trigger();
        QCOMPARE(after->selectedText(), after->toPlainText());
    }

    // A screen reader reads the text, the caret and the selection, each row and each line,
    // and finds each character on screen and the character under a point.
    void assistiveTechnologyReadsTheText() {
        const std::unique_ptr<ResultList> list = NewList(WrappingLines());
        list->move(30, 40);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QAccessibleTextInterface* text = AccessibleText(*list);
        QVERIFY(text != nullptr);
        QCOMPARE(QAccessible::queryAccessibleInterface(list.get())->role(),
                 QAccessible::EditableText);
        QCOMPARE(text->characterCount(), int(list->characterCount()));
        QCOMPARE(text->text(0, text->characterCount()), list->toPlainText());

        int start = -1;
        int end = -1;
        const int inSecond = int(list->lineStart(1)) + 3;
        QCOMPARE(text->textAtOffset(inSecond, QAccessible::ParagraphBoundary, &start, &end),
                 list->lineText(1));
        QCOMPARE(start, int(list->lineStart(1)));
        QCOMPARE(text->textAtOffset(inSecond, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("care"));
        // The first row of a wrapped line, and the row after it.
        QVERIFY(list->rowsOf(1) > 1);
        const QString firstRow =
            text->textAtOffset(inSecond, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, int(list->lineStart(1)));
        QVERIFY(firstRow.size() < list->lineText(1).size());
        QVERIFY(list->lineText(1).startsWith(firstRow));
        const QString nextRow =
            text->textAfterOffset(inSecond, QAccessible::LineBoundary, &start, &end);
        // The first row ends before the blank it broke at; the next begins after it.
        QCOMPARE(list->lineText(1).at(firstRow.size()), u' ');
        QCOMPARE(start, int(list->lineStart(1)) + int(firstRow.size()) + 1);
        QVERIFY(list->lineText(1).mid(firstRow.size() + 1).startsWith(nextRow));
        QCOMPARE(text->textBeforeOffset(inSecond, QAccessible::LineBoundary, &start, &end),
                 list->lineText(0));

        QCOMPARE(text->cursorPosition(), 0);
        text->setSelection(0, 2, 7);
        QCOMPARE(list->selectedText(), QStringLiteral("use :"));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(start, 2);
        QCOMPARE(end, 7);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        text->setCursorPosition(inSecond);
        QCOMPARE(list->cursorPosition(), inSecond);
    }

    void characterExtentsAndOffsetsAtPointsAreTrue() {
        const std::unique_ptr<ResultList> list = NewList(WrappingLines());
        list->move(30, 40);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        QAccessibleTextInterface* text = AccessibleText(*list);
        // Every character of the lines in view lies where it is drawn, each to the right of
        // the one before in its row, and the point in its middle gives it back.
        int checked = 0;
        QRect previous;
        for (int offset = 0; offset < text->characterCount(); ++offset) {
            const QRect box = text->characterRect(offset);
            const QPoint middle = list->viewport()->mapFromGlobal(box.center());
            if (!list->viewport()->rect().contains(middle)) continue;
            if (list->text(offset, offset + 1) == "\n" || box.width() < 2) continue;
            QCOMPARE(text->offsetAtPoint(box.center()), offset);
            if (box.top() == previous.top()) QVERIFY(box.left() >= previous.left());
            else if (!previous.isNull()) QVERIFY(box.top() > previous.top());
            previous = box;
            ++checked;
        }
        QVERIFY(checked > 100);
        // The second line starts one row below the first; its second row one row further.
        const QRect first = text->characterRect(0);
        const QRect second = text->characterRect(int(list->lineStart(1)));
        QCOMPARE(second.top() - first.top(), first.height());
        const auto [rowStart, rowEnd] = list->rowBounds(list->lineStart(1));
        QCOMPARE(rowStart, list->lineStart(1));
        // The row ends before the blank it broke at, which stands at its end.
        QCOMPARE(text->characterRect(int(rowEnd)).top(), second.top());
        QCOMPARE(text->characterRect(int(rowEnd) + 1).top() - second.top(), first.height());
        // Beside the text, below it, or outside the list there is no character.
        const QPoint origin = list->viewport()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(text->offsetAtPoint(origin + QPoint(300, 8)), -1);
        QCOMPARE(text->offsetAtPoint(origin - QPoint(5, 5)), -1);
    }

    // No answer to a screen reader holds more than one D-Bus message carries: the whole text
    // of a longer list is cut at its end, a range within the limit is answered whole anywhere.
    void answersToAssistiveTechnologyFitOneMessage() {
        ResultList list;
        AppendBatched(list, Numbered("line ", 170000, 95));
        const Position count = list.characterCount();
        QVERIFY(count > kMaxAccessibleCharacters);
        QAccessibleTextInterface* text = AccessibleText(list);
        QCOMPARE(text->characterCount(), int(count));
        const QString all = text->text(0, text->characterCount());
        QCOMPARE(all.size(), kMaxAccessibleCharacters);
        QCOMPARE(all.right(40), list.text(kMaxAccessibleCharacters - 40, kMaxAccessibleCharacters));
        QCOMPARE(text->text(int(count) - 300, int(count)), list.text(count - 300, count));
        const int late = int(count) - kMaxAccessibleCharacters / 2;
        QCOMPARE(text->text(late, int(count)).size(), int(count) - late);
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(late, QAccessible::NoBoundary, &start, &end).size(),
                 kMaxAccessibleCharacters);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(kMaxAccessibleCharacters));
        // A unit within the limit is whole.
        QCOMPARE(text->textAtOffset(late, QAccessible::ParagraphBoundary, &start, &end),
                 list.lineText(list.lineOf(late)));

        // The text a search adds goes with the event that tells it, cut as every answer is.
        ResultList longer;
        longer.appendLine("first : line");
        longer.linesAppended();
        ToldRecorder told(nullptr, &longer);
        longer.appendLine(std::string(kMaxAccessibleCharacters + 10, 'x'));
        longer.appendLine("after : it");
        longer.linesAppended();
        QCOMPARE(told.takeAfter(), QStringList{QString("inserted %1, %2 characters")
                                                   .arg(longer.lineStart(1) - 1)
                                                   .arg(kMaxAccessibleCharacters)});
    }

    // A million lines: appended at once, the view shows the first and the last alike.
    void aMillionLinesScrollEndToEnd() {
        ResultList list;
        LookLikeTheWindowsList(list);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        AppendBatched(list, Numbered("line ", 1000000));
        QCOMPARE(list.lineCount(), 1000000);
        QCOMPARE(list.verticalScrollBar()->maximum(),
                 1000000 - list.verticalScrollBar()->pageStep());
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(list.lineText(list.lineAt(QPoint(6, 6))),
                 QString("line %1 : ").arg(1000000 - list.verticalScrollBar()->pageStep()));
        QTest::keyClick(&list, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(list.lineOf(list.cursorPosition()), 999999);
        QVERIFY(QRectF(list.viewport()->rect()).contains(list.cursorRect()));
        QTest::keyClick(&list, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(list.lineAt(QPoint(6, 6)), 0);
        QCOMPARE(list.selectedText().size(), list.characterCount());
    }
};

int RunResultListTests(int argc, char** argv) {
    ResultListTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "result_list_test.moc"
