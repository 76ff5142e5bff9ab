#include "clickable_picture.h"

namespace wb {

ClickablePicture::ClickablePicture(QWidget* parent) : ClickableLabel(parent) {
    setScaledContents(true);
    SetAccessibleRole(QAccessible::Graphic);
}

}  // namespace wb
