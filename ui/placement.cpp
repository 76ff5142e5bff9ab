#include "placement.h"

#include <algorithm>

namespace wb {

QPoint CentredFramePosition(const QRect& desktop, const QSize& frame) {
    // C++ division truncates toward zero, which is what is wanted for odd differences.
    const int left = std::max(0, (desktop.width() - frame.width()) / 2);
    const int top = std::max(0, (desktop.height() - frame.height()) / 2);
    return desktop.topLeft() + QPoint(left, top);
}

}  // namespace wb
