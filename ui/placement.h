#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace wb {

// Where a window whose frame has the given size goes so that it stands centred on the desktop:
// each half-difference truncated toward zero and raised to 0 when the frame is larger than the
// desktop, so that the caption bar can always be reached.
[[nodiscard]] QPoint CentredFramePosition(const QRect& desktop, const QSize& frame);

// Centres a window on its screen, frame included, when it is first shown, and never again.
// A window manager frames a window only once it is mapped, so when it is first shown its frame
// is not known yet and only its client area could be centred. The place is therefore worked
// out once more as soon as the frame is known (the window manager reparenting the window or
// telling its frame extents, at the latest when the window is first exposed), once only, and
// long before the user could have moved it.
class CentredPlacement : public QObject {
public:
    // Watches `window`, which must outlive this.
    explicit CentredPlacement(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Stage { NotShown, AwaitingFrame, Placed };

    void place();
    void stopWatching();

    QWidget& window_;
    Stage stage_ = Stage::NotShown;
    QMargins placedWith_;  // the frame the window was centred with
};

}  // namespace wb
