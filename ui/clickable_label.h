#pragma once

#include <QLabel>

namespace wb {

// A label that reports a click: the left button pressed and released over it. The second press
// of a double click is no new click, so a quick double click on a link opens it once. It never
// takes the keyboard focus.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace wb
