#include "placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace wb {

QPoint CentredFramePosition(const QRect& desktop, const QSize& frame) {
    // C++ division truncates toward zero, which is what is wanted for odd differences.
    const int left = std::max(0, (desktop.width() - frame.width()) / 2);
    const int top = std::max(0, (desktop.height() - frame.height()) / 2);
    return desktop.topLeft() + QPoint(left, top);
}

CentredPlacement::CentredPlacement(QWidget& window) : window_(window) {
    window_.installEventFilter(this);
}

bool CentredPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &window_) {
        // The first show, by the program; the window is created but not yet mapped.
        if (type == QEvent::Show && stage_ == Stage::NotShown && !event->spontaneous() &&
            window_.windowHandle() != nullptr) {
            stage_ = Stage::AwaitingFrame;
            window_.windowHandle()->installEventFilter(this);
            place();
        } else if (type == QEvent::Hide && stage_ == Stage::AwaitingFrame) {
            // Shown again later, it stays where it was: it is placed only when first shown.
            stopWatching();
        }
    } else if (stage_ == Stage::AwaitingFrame && (type == QEvent::Expose || type == QEvent::Move)) {
        const QMargins frame = window_.windowHandle()->frameMargins();
        // While the window manager is still building its frame (at first a frame window of
        // 1 x 1 around the client), Qt works out margins below zero; the frame is known once
        // they are not.
        const bool frameSettled =
            frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
        if (!frameSettled) {
            // Wait for the next expose or move.
        } else if (frame != placedWith_) {
            place();
            stopWatching();
        } else if (!frame.isNull()) {
            // The frame was known from the start.
            stopWatching();
        }
        // Without a window manager there is no frame to wait for, and nothing ever moves.
    }
    return false;
}

void CentredPlacement::place() {
    QWindow& handle = *window_.windowHandle();
    placedWith_ = handle.frameMargins();
    const QPoint framePosition =
        CentredFramePosition(window_.screen()->geometry(), window_.size().grownBy(placedWith_));
    if (handle.isVisible()) {
        // Once the window is mapped, the widget's own copy of its frame can still be the empty
        // one it had before the window manager framed it, and QWidget::move() would then put
        // the client area where the frame belongs. The window places its frame by the margins
        // it has just reported.
        handle.setFramePosition(framePosition);
    } else {
        window_.move(framePosition);
    }
}

void CentredPlacement::stopWatching() {
    stage_ = Stage::Placed;
    if (window_.windowHandle() != nullptr) window_.windowHandle()->removeEventFilter(this);
    window_.removeEventFilter(this);
}

}  // namespace wb
