#include "clickable_label.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace wb {

namespace {

// Qt's own interface for a label can only call it text or a picture and offers no way to click
// it. This one takes its role from the control, keeps what a label tells (its text as name, the
// control it labels) and adds the press action, the only way to reach a control that takes no
// focus without the mouse.
class ClickableLabelAccessible final : public QAccessibleWidget {
public:
    explicit ClickableLabelAccessible(ClickableLabel* label) : QAccessibleWidget(label) {}

    QAccessible::Role role() const override { return label()->accessibleRole(); }

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty()) text = label()->text();
        return text;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled) {
            if (QWidget* buddy = label()->buddy())
                found.append({QAccessible::queryAccessibleInterface(buddy), QAccessible::Labelled});
        }
        return found;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) emit label()->clicked();  // exactly what a mouse click reports
        else QAccessibleWidget::doAction(action);
    }

private:
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
};

QAccessibleInterface* MakeClickableLabelAccessible(const QString&, QObject* object) {
    // Asked once per class up the chain; the first, most derived name answers. The role is read
    // from the control at every question, so an interface made before the role was set (while
    // a screen reader already listens during start-up) is never out of date.
    auto* label = qobject_cast<ClickableLabel*>(object);
    return label ? new ClickableLabelAccessible(label) : nullptr;
}

}  // namespace

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Before the first question about any such control, and once for the program.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(MakeClickableLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    event->accept();
    // Released elsewhere, the press is taken back, as with a button.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Swallowed: the release that follows finds no press and starts nothing.
    pressed_ = false;
    event->accept();
}

}  // namespace wb
