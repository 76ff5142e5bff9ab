#pragma once

#include <QAccessible>
#include <QLabel>

namespace wb {

// A label that reports a click: the left button pressed and released over it. The second press
// of a double click is no new click, so a quick double click on a link opens it once. It never
// takes the keyboard focus; assistive technology can still click it through its press action.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    // What assistive technology is told the control is: a piece of text unless it is set to,
    // say, a link or a button. It may change at any time; it is read afresh at every question.
    QAccessible::Role accessibleRole() const { return accessibleRole_; }
    void setAccessibleRole(QAccessible::Role role) { accessibleRole_ = role; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
    QAccessible::Role accessibleRole_ = QAccessible::StaticText;
};

}  // namespace wb
