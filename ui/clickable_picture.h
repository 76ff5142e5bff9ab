#pragma once

#include "clickable_label.h"

namespace wb {

// A picture that reports clicks like a clickable label; whatever picture it is given is
// stretched to the control's size, without keeping the aspect ratio.
class ClickablePicture : public ClickableLabel {
    Q_OBJECT

public:
    explicit ClickablePicture(QWidget* parent = nullptr);
};

}  // namespace wb
