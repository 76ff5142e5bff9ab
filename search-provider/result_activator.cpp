#include "result_activator.h"

#include <xcb/xcb.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>

#include <cstdlib>
#include <memory>

#include "log.h"

namespace wb {

namespace {

// Only under X11 may a client without a focused window own the clipboard; Wayland
// compositors refuse it, and the offscreen platform's clipboard lives in this process alone.
bool ClipboardReachesTheSession() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// What the X server says, not what Qt remembers: Qt counts a copy the server refused (another
// client took the clipboard at a later time, as GNOME Shell does on activation) as owned, and
// keeps counting it so until it is told otherwise, which then never happens.
bool XServerSaysThisProgramHoldsTheClipboard() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return false;
    constexpr char kClipboard[] = "CLIPBOARD";
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof kClipboard - 1, kClipboard), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return false;
    // Every window this connection made carries the connection's resource id base.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    return (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

}  // namespace

ResultActivator::ResultActivator(QString programFolder)
    : launcher_(programFolder + QStringLiteral("/woerterbuch-start")) {}

void ResultActivator::activate(const QString& translation) const {
    if (!copy(translation)) startWindow();
}

bool ResultActivator::copy(const QString& text) const {
    if (!ClipboardReachesTheSession()) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    return XServerSaysThisProgramHoldsTheClipboard();
}

bool ResultActivator::holdsClipboard() const {
    return ClipboardReachesTheSession() && XServerSaysThisProgramHoldsTheClipboard();
}

void ResultActivator::startWindow() const {
    // The launcher installed beside this program, never one found through PATH, and no
    // argument from the caller.
    if (!QProcess::startDetached(launcher_, {}, QDir::homePath()))
        LogLine(QStringLiteral("cannot start the window through %1").arg(launcher_));
}

}  // namespace wb
