#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <string>
#include <vector>

#include "result_list_appender.h"
#include "ui_tests.h"

namespace wb::test {

namespace {

using Lines = std::vector<ResultLine>;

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

QString Shown(const ResultLine& line) {
    std::string utf8;
    AppendAsShown(line, utf8);
    return QString::fromStdString(utf8);
}

// The list as one appendPlainText a line leaves it.
void AppendOneByOne(QPlainTextEdit& list, const Lines& lines) {
    for (const ResultLine& line : lines) list.appendPlainText(Shown(line));
}

void AppendBatched(QPlainTextEdit& list, const Lines& lines, std::size_t batch) {
    ResultListAppender appender(list, batch);
    for (const ResultLine& line : lines) appender.add(line);
    appender.finish();
}

// Block number of the line at the top of the view.
int TopBlock(const QPlainTextEdit& list) {
    return list.cursorForPosition(QPoint(6, 6)).blockNumber();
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
        QPlainTextEdit single;
        QPlainTextEdit batched;
        if (earlierLines) {
            AppendOneByOne(single, Numbered("earlier ", 2));
            AppendOneByOne(batched, Numbered("earlier ", 2));
        }
        AppendOneByOne(single, SampleLines());
        AppendBatched(batched, SampleLines(), static_cast<std::size_t>(batch));
        QCOMPARE(batched.toPlainText(), single.toPlainText());
        QCOMPARE(batched.blockCount(), single.blockCount());
        QCOMPARE(batched.blockCount(), (earlierLines ? 2 : 0) + 10);
        QCOMPARE(batched.document()->findBlockByNumber(earlierLines ? 3 : 1).text(),
                 QString::fromUtf8("cheese : K\u00e4se"));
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

        QPlainTextEdit list;
        list.setReadOnly(true);
        AppendOneByOne(list, Numbered("earlier ", 1));
        AppendBatched(list, {line.toStdString(), "after : it"}, 4096);
        QCOMPARE(list.blockCount(), 3);
        QCOMPARE(list.document()->findBlockByNumber(1).text(), shown);
        QCOMPARE(list.document()->findBlockByNumber(2).text(), QStringLiteral("after : it"));

        QTextCursor cursor(list.document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        list.setTextCursor(cursor);
        QGuiApplication::clipboard()->clear();
        list.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
    }

    void nothingToAppendLeavesTheList() {
        QPlainTextEdit list;
        AppendOneByOne(list, Numbered("earlier ", 3));
        const QString before = list.toPlainText();
        AppendBatched(list, {}, 4);
        QCOMPARE(list.toPlainText(), before);
    }

    void firstLineOfTheSearchIsShown_data() {
        QTest::addColumn<int>("lineLength");
        QTest::newRow("short lines") << 0;
        QTest::newRow("lines that wrap") << 120;
    }
    void firstLineOfTheSearchIsShown() {
        QFETCH(int, lineLength);
        QPlainTextEdit list;
        list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list.resize(329, 141);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        AppendBatched(list, Numbered("first ", 50, lineLength), 7);
        QCoreApplication::processEvents();
        QCOMPARE(TopBlock(list), 0);

        AppendBatched(list, Numbered("second ", 50, lineLength), 7);
        QCoreApplication::processEvents();
        QCOMPARE(TopBlock(list), 50);

        // A search that finds nothing leaves the view where it was.
        const int scrolled = list.verticalScrollBar()->value();
        AppendBatched(list, {}, 7);
        QCOMPARE(list.verticalScrollBar()->value(), scrolled);

        // Near the end the view cannot scroll that far; the first new line is in view all
        // the same.
        AppendBatched(list, Numbered("third ", 2, lineLength), 7);
        QCoreApplication::processEvents();
        const QTextBlock first = list.document()->findBlockByNumber(100);
        QCOMPARE(first.text().left(7), QStringLiteral("third 0"));
        QVERIFY(list.viewport()->rect().intersects(list.cursorRect(QTextCursor(first))));
    }
};

int RunResultListTests(int argc, char** argv) {
    ResultListTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "result_list_test.moc"
