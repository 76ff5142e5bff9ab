#pragma once

#include <QLabel>
#include <QWidget>

namespace wb {

// The text of the window's notice. To a screen reader a paragraph rather than a label, so
// that it is read as the notice's own and not again as a caption of the window around it.
class NoticeText : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// Holds the window's line for what there is to say ("Nothing found for …", a selection that
// could not be taken). To a screen reader it is a notification named by its text: each new
// text is shown anew, which a screen reader speaks as it appears (Orca reads a notification
// that comes into view), while the user types in the query field, which keeps the focus.
class NoticeBox : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBox(QWidget* parent = nullptr);

    // Shows `richText` (hidden when empty); a text other than the last one shown is announced.
    void say(const QString& richText);
    // The label that shows the text.
    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};

}  // namespace wb
