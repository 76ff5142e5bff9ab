// The provider's hold on the X clipboard, on a real X server (run_under_xvfb.sh).
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "result_activator.h"

namespace wb {
namespace {

// The provider stays for as long as it holds the clipboard. What counts is what the X server
// says: Qt hears of another owner only once its event loop runs, and not at all of a copy the
// server refused, so its own view can claim the clipboard for good.
TEST(ResultActivator, HoldsTheClipboardForAsLongAsTheXServerSays) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs Qt's X11 platform";
    const ResultActivator activator(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(activator.copy(QStringLiteral("house")));
    EXPECT_TRUE(activator.holdsClipboard());

    // Another program takes the clipboard; no event loop runs here, so Qt has not heard of it.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard")});
    ASSERT_TRUE(xclip.waitForStarted(10000));
    xclip.write("other");
    xclip.waitForBytesWritten(10000);
    xclip.closeWriteChannel();
    QElapsedTimer waited;
    waited.start();
    while (activator.holdsClipboard() && waited.elapsed() < 10000) QThread::msleep(20);
    EXPECT_FALSE(activator.holdsClipboard())
        << "still counted as held after another program took it";
    xclip.kill();
    xclip.waitForFinished();
}

}  // namespace
}  // namespace wb

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
