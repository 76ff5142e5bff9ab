/*
 * Checks the language switch as it is seen on screen: label texts, positions and sizes, the quit
 * shortcut, and the window caption the X server holds. The tests take a copy of captions or
 * geometries, switch by a flag click or a direct call, and compare. What does not belong to the
 * language, such as credits, query, boxes and results, must come through unchanged.
 */
#include <QApplication>
#include <QTest>
#include <optional>

#include "captions.h"
#include "cp1252.h"
#include "temp_dir.h"
#include "ui_test_support.h"
#include "ui_tests.h"

#include <QGuiApplication>

#ifdef WB_TEST_XCB
#include <xcb/xcb.h>
#endif

namespace wb::test {

namespace {

// Both lists are built during static initialisation, before any application object exists, so the
// functions behind them must not need one.
const QStringList kGerman = GermanCaptions();
const QStringList kEnglish = EnglishCaptions();

// The rectangles follow the order of Labels(form); the tests compare by index and take index 1 for
// Label2.
QList<QRect> LabelGeometries(const TForm1& form) {
    QList<QRect> rects;
    for (const QLabel* label : Labels(form)) rects.push_back(label->geometry());
    return rects;
}

// The caption the window system shows, where the platform has one to ask.
std::optional<QString> ShownCaption(const QWidget& window) {
#ifdef WB_TEST_XCB
    // No value means that the platform cannot be asked, which lets a test skip. An empty string
    // means that the server was asked and gave no reply, which fails the comparison.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return std::nullopt;
    auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        // xcb hands each reply over to the caller, who has to free it; freeing null is allowed, so
        // the failed case needs no branch.
        free(reply);
        return result;
    };
    // The length is counted in units of four bytes, so 1024 reads up to 4096 bytes of the caption.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024),
                               nullptr);
    if (reply == nullptr) return QString();
    // The property data has no terminating zero, so its length is passed along. The text is copied
    // into the QString before the reply is freed.
    const QString caption =
        QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    free(reply);
    return caption;
#else
    Q_UNUSED(window);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTest::qWarn("built without the xcb headers: the X11 caption cannot be read back");
    return std::nullopt;
#endif
}

}  // namespace

class CaptionTest : public QObject {
    Q_OBJECT

private slots:
    void germanFlagAtStartChangesNothing() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const QList<QRect> geometries = LabelGeometries(form);
        QTest::mouseClick(form.controls().Image2, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Captions(form), kGerman);
        QCOMPARE(LabelGeometries(form), geometries);
    }

    void englishAndBackAgain() {
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        const QList<QRect> geometries = LabelGeometries(form);
        const QString home = ui.Label5->text();
        const QStringList credits = {ui.Label7->text(), ui.Label8->text(), ui.Label9->text()};

        QTest::mouseClick(ui.Image3, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Captions(form), kEnglish);
        // Compared as CP1252 bytes, where the acute accent is the single byte B4.
        QCOMPARE(Utf8ToCp1252(ui.Label2->text().toStdString()), Text("Care for ` \xB4 ^"));
        // Labels fit their new text and keep their place; longer texts reach further right.
        const QList<QRect> english = LabelGeometries(form);
        for (qsizetype i = 0; i < english.size(); ++i)
            QCOMPARE(english[i].topLeft(), geometries[i].topLeft());
        for (QLabel* label : Labels(form)) QCOMPARE(label->size(), label->sizeHint());
        // Guards the checks before it, which would also hold if no label had changed at all.
        QVERIFY(english[1].width() != geometries[1].width());  // Label2 did change
        QCOMPARE(ui.Label5->text(), home);
        QCOMPARE((QStringList{ui.Label7->text(), ui.Label8->text(), ui.Label9->text()}), credits);

        QTest::mouseClick(ui.Image2, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Captions(form), kGerman);
        // Whole rectangles this time: back in German, the widths must return to their old values
        // as well.
        QCOMPARE(LabelGeometries(form), geometries);

        // Again, in the other order and twice each.
        ShowEnglishCaptions(form);
        ShowEnglishCaptions(form);
        QCOMPARE(Captions(form), kEnglish);
        ShowGermanCaptions(form);
        QCOMPARE(Captions(form), kGerman);
        QCOMPARE(LabelGeometries(form), geometries);
    }

    void switchLeavesEverythingElse() {
        // The folder is declared before the form, so it is the current directory before the form
        // exists and is removed after the form is gone.
        TempDir folder;
        folder.write("woerter.txt", "Haus|house\r\n");
        ShownForm shown;
        TForm1& form = *shown.form;
        const Ui::TForm1& ui = form.controls();
        ui.ed_query->setText(QStringLiteral("Haus"));
        ui.cb_accents->setChecked(false);
        QTest::mouseClick(ui.Button1, Qt::LeftButton);
        QTest::mouseClick(ui.Image3, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(ui.Memo1->toPlainText(), QStringLiteral("house : Haus"));
        QCOMPARE(ui.ed_query->text(), QStringLiteral("Haus"));
        QVERIFY(!ui.cb_accents->isChecked());
        QVERIFY(ui.cb_case->isChecked());
        QTest::mouseClick(ui.Button1, Qt::LeftButton);
        // The second search adds its line below the first, which shows that searching still works
        // in English and that the list was not cleared.
        QCOMPARE(ui.Memo1->toPlainText(), QStringLiteral("house : Haus\nhouse : Haus"));
    }

    void altQQuitsInEnglish() {
        ShownForm shown;
        TForm1& form = *shown.form;
        QTest::mouseClick(form.controls().Image3, Qt::LeftButton, {}, QPoint(5, 5));
        // The German shortcut is tried first, because it must have gone with the German captions
        // and the window has to stay open for it.
        Key(form, Qt::Key_B, Qt::AltModifier);
        QTest::qWait(300);  // a shortcut's click comes 100 ms late
        QVERIFY(form.isVisible());
        Key(form, Qt::Key_Q, Qt::AltModifier);
        QTRY_VERIFY(!form.isVisible());
    }

    void windowSystemShowsTheCaptionAsSet() {
        ShownForm shown;
        TForm1& form = *shown.form;
        std::optional<QString> caption = ShownCaption(form);
        if (!caption) QSKIP("this platform has no window system caption to ask");
        QCOMPARE(*caption, kGerman.back());
        ShowEnglishCaptions(form);
        // The server gets the new caption some time after the call, so the property is read
        // repeatedly until it matches.
        QTRY_COMPARE(ShownCaption(form).value_or(QString()), kEnglish.back());
    }
};

int RunCaptionTests(int argc, char** argv) {
    CaptionTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "captions_test.moc"
