/*
 * Shows a line of rich text and presents it to screen readers as a notification with a paragraph
 * inside. The accessible factory picks the role by class name, and say() sets text, accessible
 * names and visibility together.
 */
#include "notice_box.h"

#include <QAccessibleWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace wb {

namespace {

QAccessibleInterface* NoticeAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Qt also asks with the names of base classes; nullptr leaves those to other factories.
    if (className == QLatin1String(NoticeBox::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == QLatin1String(NoticeText::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Paragraph);
    return nullptr;
}

}  // namespace

NoticeBox::NoticeBox(QWidget* parent) : QWidget(parent), label_(new NoticeText(this)) {
    // The static initializer runs once, however many boxes are made.
    static const bool installed = [] {
        QAccessible::installFactory(NoticeAccessible);
        return true;
    }();
    (void)installed;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    hide();
}

void NoticeBox::say(const QString& richText) {
    // Compared before setText() overwrites the last text.
    const bool changed = richText != label_->text();
    label_->setText(richText);
    // A screen reader reads the plain text, not the links' markup.
    QTextDocument plain;
    plain.setHtml(richText);
    // The names are set before the box is shown, so they are current when it appears.
    label_->setAccessibleName(plain.toPlainText());
    setAccessibleName(plain.toPlainText());
    if (richText.isEmpty()) {
        hide();
        return;
    }
    // Shown anew, the notification is spoken anew.
    if (changed && isVisible()) hide();
    show();
}

}  // namespace wb
