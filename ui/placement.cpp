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
            Place();
        } else if (type == QEvent::Hide && stage_ == Stage::AwaitingFrame) {
            // Shown again later, it stays where it was: it is placed only when first shown.
            StopWatching();
        }
    } else if (stage_ == Stage::AwaitingFrame && (type == QEvent::Expose || type == QEvent::Move)) {
        const QMargins frame = window_.windowHandle()->frameMargins();
        if (frame != placedWith_) {
            Place();
            StopWatching();
        } else if (!frame.isNull()) {
            // The frame was known from the start.
            StopWatching();
        }
        // Without a window manager there is no frame to wait for, and nothing ever moves.
    }
    return false;
}

void CentredPlacement::Place() {
    placedWith_ = window_.windowHandle()->frameMargins();
    // move() on a window places its frame, as far as Qt knows the frame.
    window_.move(CentredFramePosition(window_.screen()->geometry(),
                                      window_.size().grownBy(placedWith_)));
}

void CentredPlacement::StopWatching() {
    stage_ = Stage::Placed;
    if (window_.windowHandle() != nullptr) window_.windowHandle()->removeEventFilter(this);
    window_.removeEventFilter(this);
}

}  // namespace wb
