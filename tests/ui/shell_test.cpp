/*
 * Checks how a title is derived from a program path, which platform name is picked from three
 * session values, how an error message gets its full stop, and what appears when a handler run
 * through App().dispatch throws. Table-driven checks pair a _data slot, which fills the rows, with
 * the slot of the same base name, which fetches them by column name. The dispatch checks set up a
 * MessageBoxCloser first and then inspect the boxes it recorded. The application object must exist
 * before RunShellTests is called.
 */
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>

#include "application.h"
#include "dictionary_io_error.h"
#include "ui_test_support.h"
#include "ui_tests.h"

namespace wb::test {

// QTest finds the checks through the meta-object, so they must stay private slots, and the class
// needs Q_OBJECT and the moc include at the end of the file. A check declared outside the slots
// section would not run.
class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void titleFromProgramPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper-case program") << "WORTLISTE.EXE"
                                            << "Wortliste";
        QTest::newRow("cut at the first dot") << "ABC.DEF.EXE"
                                              << "Abc";
        QTest::newRow("folder removed, first keeps its case") << "/usr/bin/woerterbuch"
                                                              << "woerterbuch";
        // The folder has to go before the cut at the dot: cutting this path at its first dot would
        // leave "/opt/wb" and lose the program name.
        QTest::newRow("dot in a folder") << "/opt/wb.2/WOERTERBUCH"
                                         << "Woerterbuch";
        // Only the letters after the first are lowered; the first is neither raised nor lowered,
        // so "wOERTER" gives "woerter" and not "Woerter".
        QTest::newRow("lower-case first letter, upper-case rest") << "/x/wOERTER.bin"
                                                                  << "woerter";
        QTest::newRow("letters outside ASCII")
            << QString::fromUtf8("/x/\u00c4RGER.EXE") << QString::fromUtf8("\u00c4rger");
        QTest::newRow("nothing before the dot") << "/x/.hidden"
                                                << "";
    }
    void titleFromProgramPath() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TitleFromProgramPath(path), title);
    }

    void platformForSession_data() {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("platform");
        // The one row that expects a name: nothing chosen, and both a Wayland and an X display
        // present. Changing any of the three inputs, as the rows below do, must leave the choice
        // to Qt, written here as an empty result.
        QTest::newRow("Wayland session with Xwayland")
            << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("the user chose Wayland")
            << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
        QTest::newRow("the user chose xcb")
            << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
        QTest::newRow("Wayland without Xwayland")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
        QTest::newRow("X11 session")
            << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
        QTest::newRow("no display at all")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    }
    // Nothing given stands for an unset variable, as an empty one is taken.
    void platformForSession() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, platform);
        // The pointer refers to the fetched array's own bytes, so the array must outlive the call;
        // the locals above do.
        const auto orNull = [](const QByteArray& value) {
            return value.isEmpty() ? nullptr : value.constData();
        };
        const char* got = PlatformForSession(orNull(chosen), orNull(wayland), orNull(display));
        // QByteArray built from a null pointer is empty and compares equal to an empty array, so a
        // null result satisfies the rows that expect nothing.
        QCOMPARE(QByteArray(got), platform);
        // The same row again with empty strings in place of null pointers: constData() of an empty
        // QByteArray points to a terminating zero and is not null.
        QCOMPARE(QByteArray(PlatformForSession(chosen.constData(), wayland.constData(),
                                               display.constData())),
                 platform);
    }

    void applicationTitleIsTheProgramsOwn() {
        // Ties the title to the test executable's file name, so renaming the executable means
        // changing this literal.
        QCOMPARE(App().title(), QStringLiteral("woerterbuch-ui-tests"));
        QCOMPARE(App().title(), TitleFromProgramPath(QCoreApplication::applicationFilePath()));
    }

    void fullStop_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("letter") << QByteArray("Datei nicht gefunden")
                                << QByteArray("Datei nicht gefunden.");
        QTest::newRow("digit") << QByteArray("E/A-Fehler 1005") << QByteArray("E/A-Fehler 1005.");
        QTest::newRow("full stop") << QByteArray("Fertig.") << QByteArray("Fertig.");
        QTest::newRow("exclamation mark") << QByteArray("Halt!") << QByteArray("Halt!");
        QTest::newRow("closing parenthesis")
            << QByteArray("(siehe oben)") << QByteArray("(siehe oben)");
        // This row and the next sit on either side of the full stop, 0x2E: a message ending in
        // 0x2D stays as it is, one ending in 0x2F gets a stop.
        QTest::newRow("hyphen, 0x2D") << QByteArray("Zeile-") << QByteArray("Zeile-");
        QTest::newRow("slash, 0x2F") << QByteArray("a/b/") << QByteArray("a/b/.");
        // Where char is signed, 0xDF is negative, and a plain signed comparison would place it
        // below 0x2E and drop the stop.
        QTest::newRow("byte above 0x7F") << QByteArray("Gr\xF6\xDF") << QByteArray("Gr\xF6\xDF.");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void fullStop() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(ErrorDialogText(message.toStdString())), shown);
    }

    void errorDialogShowsTheMessage_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("file not found") << 2 << QString::fromUtf8("Datei nicht gefunden.");
        QTest::newRow("Windows-1252 message")
            << 3 << QString::fromUtf8("Ung\u00fcltiger Dateiname.");
        // The text fixes the number as well: kHostErrorBase + 5 has to be displayed as 1005.
        QTest::newRow("host error") << kHostErrorBase + 5 << QString::fromUtf8("E/A-Fehler 1005.");
    }
    void errorDialogShowsTheMessage() {
        QFETCH(int, number);
        QFETCH(QString, text);
        // Must exist before dispatch, which does not return while the modal box is open; without
        // the closer the test would hang there.
        MessageBoxCloser closer;
        App().dispatch([&] { throw DictionaryIoError(number); });
        // QCOMPARE leaves the function on a mismatch, so front() below is not reached with an
        // empty list.
        QCOMPARE(closer.seen().size(), 1u);
        const SeenMessageBox& box = closer.seen().front();
        QCOMPARE(box.text, text);
        QCOMPARE(box.title, App().title());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        QVERIFY(box.applicationModal);
    }

    void errorTextIsNeverMarkup() {
        MessageBoxCloser closer;
        App().dispatch([] { throw std::runtime_error("<b>fett</b>"); });
        QCOMPARE(closer.seen().size(), 1u);
        QCOMPARE(closer.seen().front().text, QStringLiteral("<b>fett</b>."));
        // text() returns the string as it was set, tags included, whatever the format, so only
        // this line shows that the tags are not rendered.
        QCOMPARE(closer.seen().front().format, Qt::PlainText);
    }

    void anythingThrownIsCaught() {
        MessageBoxCloser closer;
        // An int has no what() to show, so the fixed fallback text is expected.
        App().dispatch([] { throw 42; });
        QCOMPARE(closer.seen().size(), 1u);
        QCOMPARE(closer.seen().front().text, QStringLiteral("Unbekannter Fehler."));
    }

    void handlerWithoutErrorShowsNothing() {
        MessageBoxCloser closer;
        int runs = 0;
        App().dispatch([&] { ++runs; });
        QCOMPARE(runs, 1);
        // The dialog is modal: had there been one, it would have been seen before dispatch
        // returned.
        QVERIFY(closer.seen().empty());
    }
};

int RunShellTests(int argc, char** argv) {
    ShellTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "shell_test.moc"
