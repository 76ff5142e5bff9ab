// The window under a real window manager, which gives it a frame that is known only once the
// window is mapped. Run by run_under_openbox.sh; see main.cpp.

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <optional>

#include "placement.h"
#include "ui_test_support.h"
#include "ui_tests.h"

#ifdef WB_TEST_XCB
#include <xcb/xcb.h>
#endif

namespace wb::test {

namespace {

// The frame the window manager put around the window, as the X server has it: the outermost
// window that holds it below the root window. None before the window is framed.
std::optional<QRect> FrameOnTheServer(const QWidget& window) {
#ifdef WB_TEST_XCB
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return std::nullopt;
    xcb_window_t frame = xcb_window_t(window.winId());
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
        if (tree == nullptr) return std::nullopt;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        free(tree);
        if (parent == root) break;
        frame = parent;
    }
    if (frame == xcb_window_t(window.winId())) return std::nullopt;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr);
    if (geometry == nullptr) return std::nullopt;
    // A border of the frame window itself belongs to the frame too.
    const int border = geometry->border_width;
    const QRect rect(geometry->x, geometry->y, geometry->width + 2 * border,
                     geometry->height + 2 * border);
    free(geometry);
    return rect;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

QPoint CentredOn(const QWidget& window, const QSize& frame) {
    return CentredFramePosition(window.screen()->geometry(), frame);
}

}  // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
#ifndef WB_TEST_XCB
        QFAIL("built without the xcb headers (libxcb1-dev): the frame cannot be read back");
#endif
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void wholeFrameIsCentred() {
        ShownForm shown;
        TForm1& form = *shown.form;
        // A frame with a caption bar: a window manager is at work.
        QTRY_VERIFY_WITH_TIMEOUT(form.windowHandle()->frameMargins().top() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(FrameOnTheServer(form).has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(FrameOnTheServer(form)->topLeft(),
                                  CentredOn(form, FrameOnTheServer(form)->size()), 5000);
        const QRect frame = *FrameOnTheServer(form);
        QVERIFY2(frame.height() > form.height(), "the frame has no caption bar");
        QCOMPARE(form.size(), QSize(590, 179));
        // Qt knows the frame as the server has it.
        QTRY_COMPARE(form.frameGeometry(), frame);
        QCOMPARE(form.frameGeometry().topLeft(), CentredOn(form, form.frameGeometry().size()));
        // And there it stays.
        QTest::qWait(300);
        QCOMPARE(*FrameOnTheServer(form), frame);
    }

    void placedOnlyWhenFirstShown() {
        ShownForm shown;
        TForm1& form = *shown.form;
        QTRY_VERIFY_WITH_TIMEOUT(FrameOnTheServer(form).has_value(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(FrameOnTheServer(form)->topLeft(),
                                  CentredOn(form, FrameOnTheServer(form)->size()), 5000);
        const QPoint moved = FrameOnTheServer(form)->topLeft() + QPoint(-40, 25);
        // Through the window, which places its frame by the margins it has: QWidget::move() may
        // still go by the empty frame the widget knew before it was framed.
        form.windowHandle()->setFramePosition(moved);
        QTRY_COMPARE_WITH_TIMEOUT(FrameOnTheServer(form)->topLeft(), moved, 5000);
        QTest::qWait(300);
        QCOMPARE(FrameOnTheServer(form)->topLeft(), moved);

        form.hide();
        QTRY_VERIFY(!form.windowHandle()->isExposed());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY_WITH_TIMEOUT(FrameOnTheServer(form).has_value(), 10000);
        QTest::qWait(300);
        QCOMPARE(FrameOnTheServer(form)->topLeft(), moved);
    }
};

int RunWindowManagerTests(int argc, char** argv) {
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace wb::test

#include "window_manager_test.moc"
