#include "result_activator.h"

#include <xcb/xcb.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSaveFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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

// The atom of `name`; none when no client has made it yet.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// What the X server says, not what Qt remembers: Qt counts a copy the server refused (another
// client took the clipboard at a later time, as GNOME Shell does on activation) as owned, and
// keeps counting it so until it is told otherwise, which then never happens.
bool XServerSaysThisProgramHoldsTheClipboard() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return false;
    const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    if (clipboard == XCB_ATOM_NONE) return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard),
                                      nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE) return false;
    // Every window this connection made carries the connection's resource id base.
    const xcb_setup_t* setup = xcb_get_setup(connection);
    return (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

// The 32-bit values of a window's property, none when it has none.
std::vector<std::uint32_t> Values(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t property, xcb_atom_t type) {
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Asks the X11 window manager to raise and focus the top-level window of process `pid`, as a
// task bar does (_NET_ACTIVE_WINDOW). False when there is no X display, no window manager
// that lists its windows, or no window of that process.
bool RaiseX11WindowOf(qint64 pid) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> closing(connection,
                                                                               &xcb_disconnect);
    if (xcb_connection_has_error(connection)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t clientList = Atom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t windowPid = Atom(connection, "_NET_WM_PID");
    const xcb_atom_t activeWindow = Atom(connection, "_NET_ACTIVE_WINDOW");
    if (clientList == XCB_ATOM_NONE || windowPid == XCB_ATOM_NONE || activeWindow == XCB_ATOM_NONE)
        return false;
    for (const std::uint32_t window : Values(connection, root, clientList, XCB_ATOM_WINDOW)) {
        const std::vector<std::uint32_t> owner =
            Values(connection, window, windowPid, XCB_ATOM_CARDINAL);
        if (owner.empty() || owner.front() != static_cast<std::uint32_t>(pid)) continue;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeWindow;
        message.data.data32[0] = 2;  // from a pager or task bar, which window managers obey
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        // A round trip before the connection closes: closed at once, the request can be lost.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return true;
    }
    return false;
}

}  // namespace

ResultActivator::ResultActivator(QString programFolder, QString recordPath)
    : launcher_(programFolder + QStringLiteral("/woerterbuch-start")),
      recordPath_(std::move(recordPath)) {}

std::optional<ProcessStamp> ResultActivator::runningWindow() const {
    // Known by when it started as well as by its ID: the ID alone may name another process by
    // now, and what a process shows of itself (its program, its command line) is not there
    // yet in the moment of its exec, which is when a second call may already ask.
    std::optional<ProcessStamp> last = started_;
    if (!last && !recordPath_.isEmpty()) {
        QFile record(recordPath_);
        if (record.open(QIODevice::ReadOnly)) last = ParseStamp(record.read(64));
    }
    if (!last || StampOf(last->pid) != last) return std::nullopt;
    return last;
}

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
    if (const std::optional<ProcessStamp> running = runningWindow()) {
        if (!RaiseX11WindowOf(running->pid))
            LogLine(QStringLiteral("the window started before still runs (process %1); no "
                                   "other is started")
                        .arg(running->pid));
        return;
    }
    // The launcher installed beside this program, never one found through PATH, and no
    // argument from the caller.
    qint64 pid = 0;
    if (!QProcess::startDetached(launcher_, {}, QDir::homePath(), &pid)) {
        LogLine(QStringLiteral("cannot start the window through %1").arg(launcher_));
        return;
    }
    // A launcher that has ended already (it could not start the window) leaves nothing to
    // remember.
    started_ = StampOf(pid);
    if (!started_ || recordPath_.isEmpty()) return;
    QSaveFile record(recordPath_);
    if (!record.open(QIODevice::WriteOnly) || record.write(FormatStamp(*started_)) < 0 ||
        !record.commit())
        LogLine(QStringLiteral("cannot keep the window's process in %1: %2")
                    .arg(recordPath_, record.errorString()));
}

}  // namespace wb
