#include "result_activator.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>

#include "log.h"

namespace wb {

namespace {

// Only under X11 may a client without a focused window own the clipboard; Wayland
// compositors refuse it, and the offscreen platform's clipboard lives in this process alone.
bool ClipboardReachesTheSession() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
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
    return clipboard->ownsClipboard();
}

bool ResultActivator::holdsClipboard() const {
    return ClipboardReachesTheSession() && QGuiApplication::clipboard()->ownsClipboard();
}

void ResultActivator::startWindow() const {
    // The launcher installed beside this program, never one found through PATH, and no
    // argument from the caller.
    if (!QProcess::startDetached(launcher_, {}, QDir::homePath()))
        LogLine(QStringLiteral("cannot start the window through %1").arg(launcher_));
}

}  // namespace wb
