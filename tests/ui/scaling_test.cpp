#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "ui_test_support.h"
#include "ui_tests.h"

// Run at a device pixel ratio of 2 (QT_SCALE_FACTOR=2): the window keeps its layout in logical
// pixels, covers twice as many device pixels each way, and draws its text at device resolution.

namespace wb::test {

namespace {

constexpr int kRatio = 2;

QImage Comparable(QImage image) {
    image = image.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

bool ReadsBackTheScreen() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The window's device pixels. On an X server they are read back from it, so they are the ones
// on the screen; the offscreen platform's screen grab cuts a scaled window to its logical size,
// so there they are Qt's own painting of the window at its device pixel ratio.
QImage WindowPixels(TForm1& form) {
    form.repaint();
    if (ReadsBackTheScreen()) return Comparable(form.screen()->grabWindow(form.winId()).toImage());
    return Comparable(form.grab().toImage());
}

QRect InDevicePixels(const QRect& logical) {
    return QRect(logical.topLeft() * kRatio, logical.size() * kRatio);
}

// The share of pixels in which some colour channel differs by more than a quarter of its range.
double ShareOfClearlyDifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return -1;
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int gap = std::max({std::abs(qRed(lineA[x]) - qRed(lineB[x])),
                                      std::abs(qGreen(lineA[x]) - qGreen(lineB[x])),
                                      std::abs(qBlue(lineA[x]) - qBlue(lineB[x]))});
            if (gap > 64) ++different;
        }
    }
    return double(different) / (double(a.width()) * a.height());
}

}  // namespace

class ScalingTest : public QObject {
    Q_OBJECT

    int cursorFlashTime_ = 0;

private slots:
    void initTestCase() {
        // A blinking text cursor would make two pictures of the same window differ.
        cursorFlashTime_ = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void cleanupTestCase() { QApplication::setCursorFlashTime(cursorFlashTime_); }

    void clientAreaCoversTwiceTheDevicePixels() {
        ShownForm shown;
        TForm1& form = *shown.form;
        QCOMPARE(form.windowHandle()->devicePixelRatio(), qreal(kRatio));
        QCOMPARE(form.devicePixelRatio(), qreal(kRatio));
        QCOMPARE(form.size(), QSize(590, 179));
        QCOMPARE(form.windowHandle()->size(), QSize(590, 179));
        const QPixmap painted = form.grab();
        QCOMPARE(painted.devicePixelRatio(), qreal(kRatio));
        QCOMPARE(painted.size(), QSize(1180, 358));
        QCOMPARE(painted.deviceIndependentSize(), QSizeF(590, 179));
        if (!ReadsBackTheScreen()) return;
        // The X server holds just what Qt paints at the device pixel ratio, not a smaller
        // picture enlarged on the way.
        const QImage pixels = WindowPixels(form);
        QCOMPARE(pixels.size(), QSize(1180, 358));
        QCOMPARE(pixels, Comparable(painted.toImage()));
    }

    void controlsStandAtTwiceTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // How far in from the control's edge it is compared: framed controls have rounded
        // corners through which the background picture shows in the window but not in the
        // control's picture of itself.
        QTest::addColumn<int>("inset");
        QTest::newRow("Image2") << "Image2" << QRect(108, 104, 41, 25) << 0;
        QTest::newRow("Image3") << "Image3" << QRect(168, 104, 41, 25) << 0;
        QTest::newRow("cb_accents") << "cb_accents" << QRect(4, 32, 13, 13) << 0;
        QTest::newRow("cb_case") << "cb_case" << QRect(4, 56, 13, 13) << 0;
        QTest::newRow("Button1") << "Button1" << QRect(4, 104, 75, 25) << 3;
        QTest::newRow("Memo1") << "Memo1" << QRect(256, 4, 329, 141) << 3;
        QTest::newRow("Button2") << "Button2" << QRect(512, 152, 75, 25) << 3;
    }
    void controlsStandAtTwiceTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(int, inset);
        ShownForm shown;
        TForm1& form = *shown.form;
        auto* control = form.findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), place);  // the layout itself is the same
        const QImage window = WindowPixels(form);
        const QImage own = Comparable(control->grab().toImage());
        QCOMPARE(own.size(), place.size() * kRatio);
        const int margin = inset * kRatio;
        const QRect compared = own.rect().adjusted(margin, margin, -margin, -margin);
        const QPoint origin = InDevicePixels(place).topLeft();
        QCOMPARE(window.copy(compared.translated(origin)), own.copy(compared));
        // A single device pixel off no longer matches: the place is exact to the device pixel.
        for (const QPoint off : {QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1)})
            QVERIFY2(window.copy(compared.translated(origin + off)) != own.copy(compared),
                     qPrintable(QStringLiteral("shifted by %1, %2").arg(off.x()).arg(off.y())));
    }

    void textIsDrawnAtDeviceResolution_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Label1", "Label3", "Label5", "Label8", "Label9"})
            QTest::newRow(name) << name;
    }
    void textIsDrawnAtDeviceResolution() {
        QFETCH(QString, name);
        ShownForm shown;
        TForm1& form = *shown.form;
        auto* label = form.findChild<QLabel*>(name);
        QVERIFY(label != nullptr);
        const QPixmap own = label->grab();
        QCOMPARE(own.devicePixelRatio(), qreal(kRatio));
        QCOMPARE(own.size(), label->size() * kRatio);

        const QRect place = label->geometry();
        const QImage shown2x = WindowPixels(form).copy(InDevicePixels(place));
        // The same window drawn at one device pixel per pixel, then enlarged both ways Qt
        // enlarges a picture: what the window would show had Qt drawn it at 1x and scaled up.
        QImage single(form.size(), QImage::Format_RGB32);
        single.setDevicePixelRatio(1);
        form.render(&single);
        const QImage small = single.copy(place);
        for (const Qt::TransformationMode mode :
             {Qt::FastTransformation, Qt::SmoothTransformation}) {
            const QImage enlarged =
                small.scaled(place.size() * kRatio, Qt::IgnoreAspectRatio, mode);
            // The glyphs' edges fall between the enlarged pixels; at the measured 14 to 25 %
            // of the pixels this leaves a wide margin above the 0 % of an enlargement.
            const double share = ShareOfClearlyDifferentPixels(shown2x, enlarged);
            QVERIFY2(share > 0.05,
                     qPrintable(QStringLiteral("%1 %2: %3 of the pixels differ")
                                    .arg(name)
                                    .arg(mode == Qt::FastTransformation ? "nearest" : "smooth")
                                    .arg(share)));
        }
    }

    // A picture of the window at scale 2 beside the test's output, to look at; CTest names the
    // file in WB_SCREENSHOT when it runs this under an X server.
    void screenshot() {
        const QString path = qEnvironmentVariable("WB_SCREENSHOT");
        if (path.isEmpty()) QSKIP("no screenshot asked for: WB_SCREENSHOT names the file");
        ShownForm shown;
        const QImage pixels = WindowPixels(*shown.form);
        QVERIFY2(pixels.save(path, "PNG"), qPrintable(path));
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(1180, 358));
        QCOMPARE(Comparable(saved), pixels);
    }
};

int RunScalingTests(int argc, char** argv) {
    ScalingTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "scaling_test.moc"
