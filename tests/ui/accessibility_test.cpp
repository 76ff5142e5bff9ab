/*
 * Checks what the main window tells a screen reader: names, roles, descriptions, label relations,
 * shortcuts and press actions, in German, in English and after switching back. The tests build a
 * fresh ShownForm, bring it to the wanted language, and then read the accessible interfaces or act
 * through them. Results are compared with the caption lists and the settings, so a changed caption
 * or address has to agree with both the window and its accessible side.
 */
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <utility>
#include <vector>

#include "captions.h"
#include "settings.h"
#include "ui_test_support.h"
#include "ui_tests.h"

namespace wb::test {

namespace {

// A missing interface ends the whole run through qFatal, which names the widget, so callers use
// the result without a null check.
QAccessibleInterface* Accessible(QWidget* widget) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    if (interface == nullptr)
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    return interface;
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

enum class Shown { GermanAtStart, English, GermanAgain };

// The form starts in German, so that state needs no click. GermanAgain goes through English first:
// Image3 is clicked, then Image2, which shows whether the way back restores everything.
void Show(TForm1& form, Shown shown) {
    if (shown == Shown::GermanAtStart) return;
    QTest::mouseClick(form.controls().Image3, Qt::LeftButton, {}, QPoint(5, 5));
    if (shown == Shown::GermanAgain)
        QTest::mouseClick(form.controls().Image2, Qt::LeftButton, {}, QPoint(5, 5));
}

bool IsEnglish(Shown shown) { return shown == Shown::English; }

// The interfaces a control names for one relation.
QList<QAccessibleInterface*> Related(QWidget* control, QAccessible::Relation relation) {
    QList<QAccessibleInterface*> found;
    // The argument to relations() is a filter, but a pair may carry another kind than the one
    // asked for, so the kind is compared again before the interface is taken.
    for (const auto& [other, kind] : Accessible(control)->relations(relation))
        if (kind == relation) found.push_back(other);
    return found;
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
// QFETCH finds a column by name and type, so a renamed or retyped column must be changed in both
// slots.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void fieldsAreNamedAfterTheirLabels_data() {
        // The enum travels through the table as an int and is cast back with Shown(shown) in the
        // test.
        QTest::addColumn<int>("shown");
        QTest::newRow("German at start") << int(Shown::GermanAtStart);
        QTest::newRow("English") << int(Shown::English);
        QTest::newRow("German again") << int(Shown::GermanAgain);
    }
    void fieldsAreNamedAfterTheirLabels() {
        QFETCH(int, shown);
        ShownForm window;
        TForm1& form = *window.form;
        const Ui::TForm1& ui = form.controls();
        Show(form, Shown(shown));
        // The first four captions belong to Label1 to Label4 in that order, and the pairs below
        // rely on it: index 1 is the accents label, index 2 the case label. A new caption put in
        // front would shift them all.
        QStringList captions = IsEnglish(Shown(shown)) ? EnglishCaptions() : GermanCaptions();
        // The accents the English caption shows are named in words.
        if (IsEnglish(Shown(shown))) captions[1] = QStringLiteral("Care for accents");
        const std::vector<std::pair<QLabel*, QWidget*>> pairs = {{ui.Label1, ui.ed_query},
                                                                 {ui.Label2, ui.cb_accents},
                                                                 {ui.Label3, ui.cb_case},
                                                                 {ui.Label4, ui.cb_whole}};
        for (qsizetype i = 0; i < qsizetype(pairs.size()); ++i) {
            const auto [label, field] = pairs[std::size_t(i)];
            QCOMPARE(label->buddy(), field);
            // The field's own name, not one Qt infers from the buddy: Qt announces a change of
            // the former to a screen reader, never of the latter.
            QCOMPARE(field->accessibleName(), captions[i]);
            QCOMPARE(Accessible(field)->text(QAccessible::Name), captions[i]);
            QCOMPARE(Accessible(label)->text(QAccessible::Name), captions[i]);
            QCOMPARE(Accessible(label)->role(), QAccessible::StaticText);
            // The relation must hold from both ends. Whole lists are compared, so a second label
            // on a field, or a second field on a label, fails as well as a missing one.
            QCOMPARE(Related(field, QAccessible::Label), QList{Accessible(label)});
            QCOMPARE(Related(label, QAccessible::Labelled), QList{Accessible(field)});
        }
        QCOMPARE(Accessible(ui.ed_query)->role(), QAccessible::EditableText);
        for (QCheckBox* box : {ui.cb_accents, ui.cb_case, ui.cb_whole}) {
            QCOMPARE(Accessible(box)->role(), QAccessible::CheckBox);
            QVERIFY(box->text().isEmpty());  // still no caption of its own on screen
        }
    }

    void namesRolesAndDescriptions_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const QString home = Utf8(settings::HomePageAddress);
        const QString download = Utf8(settings::kDownloadPageAddress);
        const QString contact = Utf8(settings::ContactAddress);
        const QString maker = Utf8(settings::kCreditName);
        // The control is an object name that the test looks up in the form. A name or description
        // that does not depend on the language is given twice, once for each.
        struct Row {
            const char* control;
            QAccessible::Role role;
            QString german;
            QString english;
            QString germanDescription;
            QString englishDescription;
        };
        const std::vector<Row> rows = {
            // The flags say the language they switch to, in that language, whatever is shown.
            {"Image2", QAccessible::Button, "Deutsch", "Deutsch", "Beschriftungen auf Deutsch",
             "Beschriftungen auf Deutsch"},
            {"Image3", QAccessible::Button, "English", "English", "Captions in English",
             "Captions in English"},
            {"Label5", QAccessible::Link, home, home, Utf8("Homepage des Offline-W\u00f6rterbuchs"),
             "Home page of the offline dictionary"},
            {"Label8", QAccessible::Link, "E-Mail an " + maker, "Mail to " + maker, contact,
             contact},
            {"Button1", QAccessible::Button, "Suchen", "Search", "", ""},
            {"Button2", QAccessible::Button, "Beenden", "Quit", "", ""},
            {"Button3", QAccessible::Button, Utf8("W\u00f6rterbuch updaten"), "Update dictionary",
             download, download},
            {"Label2", QAccessible::StaticText, Utf8("Akzente ber\u00fccksichtigen"),
             "Care for accents", "", ""},
            {"cb_accents", QAccessible::CheckBox, Utf8("Akzente ber\u00fccksichtigen"),
             "Care for accents", "", ""},
            // Border is the role AT-SPI names a frame, as it does Window (see wb_m.cpp).
            {"Form1", QAccessible::Border, Utf8("Offline-W\u00f6rterbuch"), "Offline dictionary",
             "", ""},
            {"Label6", QAccessible::StaticText, Utf8("Offline-W\u00f6rterbuch von"),
             "Offline dictionary by", "", ""},
            {"Label9", QAccessible::StaticText, Utf8(settings::kCreditYears),
             Utf8(settings::kCreditYears), "", ""},
            {"Image1", QAccessible::Graphic, "", "", "", ""},
            {"Memo1", QAccessible::EditableText, "Ergebnisse", "Results", "", ""},
        };
        // Each entry becomes three rows. The last one reuses the German texts, so a name or
        // description that a switch to English sets and the switch back forgets will fail there.
        for (const Row& row : rows) {
            QTest::addRow("%s, German", row.control)
                << int(Shown::GermanAtStart) << row.control << int(row.role) << row.german
                << row.germanDescription;
            QTest::addRow("%s, English", row.control)
                << int(Shown::English) << row.control << int(row.role) << row.english
                << row.englishDescription;
            QTest::addRow("%s, German again", row.control)
                << int(Shown::GermanAgain) << row.control << int(row.role) << row.german
                << row.germanDescription;
        }
    }
    void namesRolesAndDescriptions() {
        QFETCH(int, shown);
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        ShownForm window;
        TForm1& form = *window.form;
        Show(form, Shown(shown));
        // findChild looks among the children and never returns the form itself, so the form's own
        // name is handled apart.
        QWidget* widget = control == form.objectName() ? &form : form.findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QAccessibleInterface* accessible = Accessible(widget);
        QCOMPARE(accessible->role(), QAccessible::Role(role));
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Description), description);
        // A description is no hint: the window shows none.
        QVERIFY(widget->toolTip().isEmpty());
    }

    void quitButtonTellsItsShortcut_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("German") << int(Shown::GermanAtStart) << "Alt+B";
        QTest::newRow("English") << int(Shown::English) << "Alt+Q";
        QTest::newRow("German again") << int(Shown::GermanAgain) << "Alt+B";
    }
    void quitButtonTellsItsShortcut() {
        QFETCH(int, shown);
        QFETCH(QString, shortcut);
        ShownForm window;
        TForm1& form = *window.form;
        const Ui::TForm1& ui = form.controls();
        Show(form, Shown(shown));
        // The expected text goes through NativeText because the platform decides how a shortcut is
        // spelled; the table's "Alt+B" is the portable form.
        QCOMPARE(Accessible(ui.Button2)->text(QAccessible::Accelerator),
                 QKeySequence(shortcut).toString(QKeySequence::NativeText));
        // The list type is spelled out because the pointers have different classes, from which no
        // common element type would be deduced.
        for (QWidget* other : std::initializer_list<QWidget*>{ui.Button1, ui.Button3, ui.cb_accents,
                                                              ui.cb_case, ui.cb_whole, ui.ed_query})
            QVERIFY2(Accessible(other)->text(QAccessible::Accelerator).isEmpty(),
                     qPrintable(other->objectName()));
    }

    // A label with an "&" would give its buddy a shortcut; none of them may have one.
    void altWithALetterDoesNothingButQuit_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("quitKey");
        QTest::newRow("German") << int(Shown::GermanAtStart) << int(Qt::Key_B);
        QTest::newRow("English") << int(Shown::English) << int(Qt::Key_Q);
    }
    void altWithALetterDoesNothingButQuit() {
        QFETCH(int, shown);
        QFETCH(int, quitKey);
        ShownForm window;
        TForm1& form = *window.form;
        const Ui::TForm1& ui = form.controls();
        Show(form, Shown(shown));
        // Captions and boxes are recorded before the first key, so that the comparison afterwards
        // shows any change whichever key made it.
        const QStringList captions = Captions(form);
        const QList<bool> boxes = {ui.cb_accents->isChecked(), ui.cb_case->isChecked(),
                                   ui.cb_whole->isChecked()};
        MessageBoxCloser closer;
        // The Qt key codes for A to Z follow each other, so the loop tries the 25 letters other
        // than the quit key. The shortcut of the other language is among them: Alt+Q in the German
        // row, Alt+B in the English one.
        for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
            if (key == quitKey) continue;
            Key(form, Qt::Key(key), Qt::AltModifier);
            // Checked after every key, so that a failure names the letter that moved the focus.
            QVERIFY2(ui.ed_query->hasFocus(), qPrintable(QKeySequence(key).toString()));
        }
        QTest::qWait(300);  // a button's shortcut clicks 100 ms late
        // These checks must come after the wait; made at once, they would pass before a delayed
        // click had done its work.
        QCOMPARE(QApplication::focusWidget(), ui.ed_query);
        QVERIFY(form.isVisible());
        QVERIFY(closer.seen().empty());
        QVERIFY(window.links.opened.empty());
        QVERIFY(ui.Memo1->isEmpty());
        QCOMPARE(Captions(form), captions);
        QCOMPARE((QList<bool>{ui.cb_accents->isChecked(), ui.cb_case->isChecked(),
                              ui.cb_whole->isChecked()}),
                 boxes);
        // The quit key comes last because it closes the window. It also shows that Alt keys sent
        // this way do reach the form, without which the silence above would prove nothing.
        Key(form, Qt::Key(quitKey), Qt::AltModifier);
        QTRY_VERIFY(!form.isVisible());
    }

    // Labels and pictures take no focus, so a screen reader clicks them through the press
    // action; it must do what the mouse does.
    void pressActionDoesWhatAClickDoes_data() {
        QTest::addColumn<QString>("control");
        // An empty address stands for a control that opens no link. The other two columns give the
        // state after the press, so they also catch a control that does more than it should.
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("accentsChecked");
        QTest::newRow("Label5: home page")
            << "Label5" << Utf8(settings::HomePageAddress) << false << true;
        QTest::newRow("Label8: mail")
            << "Label8"
            << "mailto:" + Utf8(settings::ContactAddress) + "?subject=Offline%20dictionary" << false
            << true;
        QTest::newRow("Image3: English") << "Image3"
                                         << "" << true << true;
        // The accents box starts checked, so one press on its label leaves it unchecked. A press
        // that toggled twice would leave it checked and fail.
        QTest::newRow("Label2: toggles its box") << "Label2"
                                                 << "" << false << false;
    }
    void pressActionDoesWhatAClickDoes() {
        QFETCH(QString, control);
        QFETCH(QString, opened);
        QFETCH(bool, english);
        QFETCH(bool, accentsChecked);
        ShownForm window;
        TForm1& form = *window.form;
        const Ui::TForm1& ui = form.controls();
        QAccessibleActionInterface* actions =
            Accessible(form.findChild<QWidget*>(control))->actionInterface();
        QVERIFY(actions != nullptr);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QStringList openedNow;
        // The encoded form is compared, so the %20 in the mail subject has to be there as such and
        // not as a plain space.
        for (const QUrl& url : window.links.opened)
            openedNow.push_back(QString::fromLatin1(url.toEncoded()));
        // Comparing lists rather than the last address makes a link opened twice fail too.
        QCOMPARE(openedNow, opened.isEmpty() ? QStringList{} : QStringList{opened});
        QCOMPARE(Captions(form), english ? EnglishCaptions() : GermanCaptions());
        QCOMPARE(ui.cb_accents->isChecked(), accentsChecked);
        // The press must leave the keyboard focus in the query field, where it was when the window
        // appeared.
        QCOMPARE(QApplication::focusWidget(), ui.ed_query);
    }

    // After a switch the focused control is told as an accessible object a screen reader has
    // not read yet, named in the new language, so that it is read even where the reader drops
    // the window's announcement; the object it knew is gone.
    void theFocusedControlIsToldAsANewObjectAfterASwitch_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("english");
        QTest::newRow("the query field") << "ed_query"
                                         << "Word:";
        QTest::newRow("the result list") << "Memo1"
                                         << "Results";
        QTest::newRow("a check box") << "cb_case"
                                     << "Case sensitive search";
    }
    void theFocusedControlIsToldAsANewObjectAfterASwitch() {
        QFETCH(QString, focused);
        QFETCH(QString, english);
        ShownForm window;
        TForm1& form = *window.form;
        QWidget* control = form.findChild<QWidget*>(focused);
        control->setFocus();
        // The focus has to be in place before the identifier is read and the language switched,
        // since the switch treats the focused control differently from the others.
        QTRY_COMPARE(QApplication::focusWidget(), control);
        const QAccessible::Id before = QAccessible::uniqueId(Accessible(control));
        QTest::mouseClick(form.controls().Image3, Qt::LeftButton, {}, QPoint(5, 5));
        // The replacement may come after the click has returned, so the identifier is polled. The
        // interface is fetched anew each time, because a pointer kept from before would refer to
        // the object that goes away.
        QTRY_VERIFY(QAccessible::uniqueId(Accessible(control)) != before);
        QCOMPARE(Accessible(control)->text(QAccessible::Name), english);
        // The old identifier must lead nowhere, so a reader that still holds it cannot get the
        // former name.
        QCOMPARE(QAccessible::accessibleInterface(before), nullptr);
        // Only the focused control is made anew.
        const QAccessible::Id button = QAccessible::uniqueId(Accessible(form.controls().Button1));
        QTest::mouseClick(form.controls().Image2, Qt::LeftButton, {}, QPoint(5, 5));
        // That something does not change cannot be polled for, so a fixed wait gives a late
        // replacement time to show itself before the button's identifier is compared.
        QTest::qWait(400);
        QCOMPARE(QAccessible::uniqueId(Accessible(form.controls().Button1)), button);
    }

    void germanFlagPressedBringsGermanBack() {
        ShownForm window;
        TForm1& form = *window.form;
        const Ui::TForm1& ui = form.controls();
        ShowEnglishCaptions(form);
        // The flag is pressed through its action instead of the mouse. Starting from English
        // matters, as German captions at the start would make the press look successful whatever
        // it did.
        Accessible(ui.Image2)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(Captions(form), GermanCaptions());
        QCOMPARE(Accessible(ui.cb_case)->text(QAccessible::Name), GermanCaptions()[2]);
    }
};

// qExec returns 0 when the tests pass and another value when some fail, so the caller can combine
// the results of several test classes.
int RunAccessibilityTests(int argc, char** argv) {
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "accessibility_test.moc"
