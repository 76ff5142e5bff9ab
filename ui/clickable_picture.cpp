/*
 * Makes a clickable label that scales its picture and is announced as a graphic.
 */
#include "clickable_picture.h"

namespace wb {

ClickablePicture::ClickablePicture(QWidget* parent) : ClickableLabel(parent) {
    setScaledContents(true);
    setAccessibleRole(QAccessible::Graphic);
}

}  // namespace wb
