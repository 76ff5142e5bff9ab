#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <vector>

#include "application.h"
#include "url_opener.h"
#include "wb_m.h"

namespace wb::test {

// The application object the test program runs in.
TApplication& App();

// Notes every address instead of handing it to the desktop.
class RecordingUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& address) override { opened.push_back(address); }
    std::vector<QUrl> opened;
};

// What a message box showed before it was closed.
struct SeenMessageBox {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    bool applicationModal = false;
};

// While alive, closes every modal message box that opens with its OK button (or by rejecting
// it when it has none), after noting what it showed. Works inside the box's own event loop,
// so a handler that opens one returns again.
class MessageBoxCloser : public QObject {
public:
    MessageBoxCloser();
    const std::vector<SeenMessageBox>& seen() const { return seen_; }

private:
    void poll();

    QTimer timer_;
    std::vector<SeenMessageBox> seen_;
};

// A main window with a recorder for its links, shown and active, with the focus where the
// window put it.
struct ShownForm {
    ShownForm();
    RecordingUrlOpener links;
    std::unique_ptr<TForm1> form;
};

// Label1 to Label9, and Image1 to Image3.
QList<QLabel*> Labels(const TForm1& form);
QList<QLabel*> Pictures(const TForm1& form);

// The captions of the nine controls the caption sets change, in table order.
QStringList Captions(const TForm1& form);
// The two sets as they should read, written here independently of the program's tables.
QStringList GermanCaptions();
QStringList EnglishCaptions();

// Key clicks through the window, as the platform delivers them: shortcuts included, to the
// widget that has the focus.
void Key(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace wb::test
