#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace wb {

// Where a window whose frame has the given size goes so that it stands centred on the desktop:
// each half-difference truncated toward zero and raised to 0 when the frame is larger than the
// desktop, so that the caption bar can always be reached.
QPoint CentredFramePosition(const QRect& desktop, const QSize& frame);

}  // namespace wb
