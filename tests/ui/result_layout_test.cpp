// The result list's layout on its own: rows counted and corrected, and places measured from a
// row at the top of a view, with no list, no scroll bar and nothing shown.

#include <QFontMetricsF>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include "result_layout.h"
#include "result_text.h"
#include "ui_tests.h"

namespace wb::test {

namespace {

using Row = ResultLayout::Row;

// A text and its layout on a widget `width` pixels wide that is never shown.
struct Laid {
    explicit Laid(int width) {
        device.resize(width, 100);
        QFont font = device.font();
        font.setPixelSize(13);
        layout.setFont(font);
        layout.setRowsCorrected([this] { ++corrections; });
    }
    void append(const std::string& line) {
        text.appendLine(line);
        layout.lineAppended(line);
    }

    QWidget device;
    ResultText text;
    ResultLayout layout{text, device};
    int corrections = 0;
};

// Three words each a little wider than half a row: their widths sum to under two rows, but
// no two of them fit in one, so the line takes three.
std::string ThreeWideWords(const Laid& laid) {
    const qreal x = QFontMetricsF(laid.layout.font(), &laid.device).horizontalAdvance(u'x');
    const auto letters = static_cast<std::size_t>(std::ceil(0.55 * laid.layout.lineWidth() / x));
    const std::string word(letters, 'x');
    return word + ' ' + word + ' ' + word;
}

bool SameRow(Row a, Row b) { return a.line == b.line && a.row == b.row; }

}  // namespace

class ResultLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // A line is counted at its estimate until something asks about it; then it counts its
    // true rows, and the change is told once.
    void estimatesAreCorrectedWhenLaidOut() {
        Laid laid(408);
        laid.append("short");
        laid.append(ThreeWideWords(laid));
        laid.append("short");
        QCOMPARE(laid.layout.totalRows(), 4);  // 1 + the estimate, 2, + 1
        QCOMPARE(laid.layout.rowsBefore(2), 3);
        QCOMPARE(laid.corrections, 0);

        QCOMPARE(laid.layout.rowsOf(1), 3);
        QCOMPARE(laid.corrections, 1);
        QCOMPARE(laid.layout.totalRows(), 5);
        QCOMPARE(laid.layout.rowsBefore(2), 4);
        QCOMPARE(laid.layout.rowsOf(1), 3);
        QCOMPARE(laid.corrections, 1);
        // A line that took the rows estimated for it tells nothing.
        QCOMPARE(laid.layout.rowsOf(0), 1);
        QCOMPARE(laid.corrections, 1);
    }

    // Lines near the row at the top are measured; those further away are counted in rows,
    // without laying them out, and a place found by height is the place measured.
    void placesAreMeasuredFromTheTopRow() {
        Laid laid(408);
        for (int line = 0; line < 400; ++line) laid.append("line " + std::to_string(line));
        const qreal height = laid.layout.rowHeight();
        const Row top{200, 0};
        for (const std::int64_t line : {0, 71, 72, 150, 199, 200, 201, 327, 328, 379}) {
            QCOMPARE(laid.layout.lineTop(top, line), static_cast<qreal>(line - 200) * height);
            const Row found = laid.layout.rowAt(top, laid.layout.lineTop(top, line) + 1);
            QVERIFY2(SameRow(found, Row{line, 0}), qPrintable(QString::number(line)));
        }
        QCOMPARE(laid.corrections, 0);
        // The first row of all at the top stands below the margin.
        QCOMPARE(laid.layout.lineTop(Row{0, 0}, 0), ResultLayout::kMargin);
        QCOMPARE(laid.layout.lineTop(Row{0, 0}, 1), ResultLayout::kMargin + height);
    }

    // A wrapped line far below the top counts its estimate there; once it is near, its rows
    // are laid out and the lines after it move down by the row the estimate missed.
    void aFarLineCountsItsEstimate() {
        Laid laid(408);
        for (int line = 0; line < 300; ++line) laid.append("line");
        laid.append(ThreeWideWords(laid));
        laid.append("after");
        const qreal height = laid.layout.rowHeight();
        const Row farAbove{0, 0};
        const qreal counted = laid.layout.lineTop(farAbove, 301);
        QCOMPARE(counted, ResultLayout::kMargin + (300 + 2) * height);
        QCOMPARE(laid.corrections, 0);
        const Row near{290, 0};
        QCOMPARE(laid.layout.lineTop(near, 301), (10 + 3) * height);
        QCOMPARE(laid.corrections, 1);
        QCOMPARE(laid.layout.lineTop(farAbove, 301), ResultLayout::kMargin + (300 + 3) * height);
    }

    void rowsAreNumberedAcrossLines() {
        Laid laid(408);
        laid.append("one");
        laid.append(ThreeWideWords(laid));
        laid.append("three");
        QCOMPARE(laid.layout.rowsOf(1), 3);
        QVERIFY(SameRow(laid.layout.rowNumbered(-5), Row{0, 0}));
        QVERIFY(SameRow(laid.layout.rowNumbered(2), Row{1, 1}));
        QVERIFY(SameRow(laid.layout.rowNumbered(4), Row{2, 0}));
        QVERIFY(SameRow(laid.layout.rowNumbered(99), Row{2, 0}));
        QCOMPARE(laid.layout.globalRow(Row{1, 2}), 3);
        // The middle row of the wrapped line is its second word, without the blank after it.
        const std::size_t word = ThreeWideWords(laid).find(' ');
        const ResultText::Position second = laid.text.lineStart(1) + word + 1;
        const auto [from, to] = laid.layout.rowBounds(second + 2);
        QCOMPARE(from, second);
        QCOMPARE(to, second + static_cast<ResultText::Position>(word));
        QVERIFY(SameRow(laid.layout.rowOf(second), Row{1, 1}));
    }

    // The box of a character and the place at a point agree, from any row at the top.
    void boxesAndPointsAgree() {
        Laid laid(408);
        for (int line = 0; line < 50; ++line) laid.append(ThreeWideWords(laid));
        for (const Row top : {Row{0, 0}, Row{20, 2}, Row{49, 1}})
            for (const ResultText::Position at :
                 {laid.text.lineStart(20), laid.text.lineStart(21) + 40, laid.text.lineEnd(49)}) {
                const QRectF box = laid.layout.characterRect(top, at);
                const QPointF inside(box.left() + 0.5, box.center().y());
                QCOMPARE(laid.layout.positionAt(top, inside), at);
                if (at < laid.text.lineEnd(49)) QCOMPARE(laid.layout.characterAt(top, inside), at);
            }
        QCOMPARE(laid.layout.characterRect(Row{}, -1), QRectF());
        QCOMPARE(laid.layout.characterRect(Row{}, laid.text.characterCount() + 1), QRectF());
    }

    // Laid out anew only when the device's width changed: estimates at the new width.
    void widthIsFollowed() {
        Laid laid(408);
        laid.append(ThreeWideWords(laid));
        QCOMPARE(laid.layout.rowsOf(0), 3);
        QVERIFY(!laid.layout.followWidth());
        QCOMPARE(laid.layout.totalRows(), 3);
        laid.device.resize(2008, 100);
        QVERIFY(laid.layout.followWidth());
        QCOMPARE(laid.layout.totalRows(), 1);
        QCOMPARE(laid.layout.rowsOf(0), 1);
    }

    void anEmptyTextHasOneRowAtTheStart() {
        Laid laid(408);
        QCOMPARE(laid.layout.totalRows(), 0);
        QVERIFY(SameRow(laid.layout.rowAt(Row{}, 50), Row{}));
        QCOMPARE(laid.layout.positionAt(Row{}, QPointF(30, 30)), 0);
        QCOMPARE(laid.layout.characterAt(Row{}, QPointF(30, 30)), -1);
        QCOMPARE(laid.layout.rowBounds(0),
                 std::make_pair(ResultText::Position{0}, ResultText::Position{0}));
    }
};

int RunResultLayoutTests(int argc, char** argv) {
    ResultLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "result_layout_test.moc"
