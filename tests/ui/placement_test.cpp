/*
 * Checks, row by row from a data table, where CentredFramePosition puts a window frame's top-left
 * corner within a desktop rectangle.
 */
#include <QTest>

#include "placement.h"
#include "ui_tests.h"

namespace wb::test {

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void centredFramePosition_data() {
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("even") << QRect(0, 0, 1280, 1024) << QSize(600, 210) << QPoint(340, 407);
        // Halves of 681 and 815 drop their fraction: 340 and 407, as in the even row.
        QTest::newRow("odd differences truncate")
            << QRect(0, 0, 1281, 1025) << QSize(600, 210) << QPoint(340, 407);
        QTest::newRow("exact fit") << QRect(0, 0, 600, 210) << QSize(600, 210) << QPoint(0, 0);
        QTest::newRow("frame wider and taller")
            << QRect(0, 0, 800, 600) << QSize(1001, 701) << QPoint(0, 0);
        // Each axis is clamped alone: x would be -50 and becomes 0, while y stays centred at (600
        // - 210) / 2 = 195.
        QTest::newRow("frame only wider")
            << QRect(0, 0, 500, 600) << QSize(600, 210) << QPoint(0, 195);
        // The desktop's own origin is added: 1920 + 340 and 100 + 407.
        QTest::newRow("second screen")
            << QRect(1920, 100, 1280, 1024) << QSize(600, 210) << QPoint(2260, 507);
    }
    void centredFramePosition() {
        QFETCH(QRect, desktop);
        QFETCH(QSize, frame);
        QFETCH(QPoint, position);
        QCOMPARE(CentredFramePosition(desktop, frame), position);
    }
};

int RunPlacementTests(int argc, char** argv) {
    PlacementTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "placement_test.moc"
