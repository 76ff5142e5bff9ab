/*
 * Gives the UI tests a shown main window, a watcher that records and closes message boxes, and
 * caption lists to compare with the window's controls. The watcher polls from a timer, so it acts
 * only while an event loop runs, such as the one a modal box runs itself.
 */
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace wb::test {

// The cast is unchecked: the running application object must already exist and be a TApplication.
TApplication& App() { return *static_cast<TApplication*>(QCoreApplication::instance()); }

MessageBoxCloser::MessageBoxCloser() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &MessageBoxCloser::poll);
    timer_.start();
}

void MessageBoxCloser::poll() {
    // Gives null when no modal widget is open or when it is not a message box; other dialogs are
    // left open.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    SeenMessageBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.buttons.push_back(box->standardButton(button));
    seen.applicationModal = box->isModal() && box->windowModality() == Qt::ApplicationModal;
    // Everything is noted while the box is still open, since the click or reject below ends it.
    seen_.push_back(seen);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    else box->reject();
}

// The form is given links by reference to the member declared before it, which is therefore built
// first and destroyed last.
ShownForm::ShownForm() : form(std::make_unique<TForm1>(App(), links)) {
    form->show();
    form->activateWindow();  // as the program does
    // A constructor cannot fail a test by itself, so a timeout only warns and the test goes on
    // with an inactive window.
    if (!QTest::qWaitForWindowExposed(form.get()) || !QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active");
}

// The order must match Captions(), entry by entry; the ampersand stays because text() returns it
// too.
QStringList GermanCaptions() {
    auto utf8 = [](const char* text) { return QString::fromUtf8(text); };
    return {"Wort:",
            utf8("Akzente ber\u00fccksichtigen"),
            utf8("Gro\u00df/Kleinschreibung ber\u00fccksichtigen"),
            utf8("Nur ganze W\u00f6rter"),
            "Suchen",
            utf8("Offline-W\u00f6rterbuch von"),
            utf8("W\u00f6rterbuch updaten"),
            "&Beenden",
            utf8("Offline-W\u00f6rterbuch")};
}

QStringList EnglishCaptions() {
    return {"Word:",
            QString::fromUtf8("Care for ` \u00b4 ^"),
            "Case sensitive search",
            "Whole words only",
            "Search",
            "Offline dictionary by",
            "Update dictionary",
            "&Quit",
            "Offline dictionary"};
}

QList<QLabel*> Labels(const TForm1& form) {
    const Ui::TForm1& ui = form.controls();
    return {ui.Label1, ui.Label2, ui.Label3, ui.Label4, ui.Label5,
            ui.Label6, ui.Label7, ui.Label8, ui.Label9};
}

QList<QLabel*> Pictures(const TForm1& form) {
    const Ui::TForm1& ui = form.controls();
    return {ui.Image1, ui.Image2, ui.Image3};
}

QStringList Captions(const TForm1& form) {
    const Ui::TForm1& ui = form.controls();
    // Not in numeric order: Label5 is left out, Button3 comes before Button2, and the window title
    // is last.
    return {ui.Label1->text(),  ui.Label2->text(),  ui.Label3->text(),
            ui.Label4->text(),  ui.Button1->text(), ui.Label6->text(),
            ui.Button3->text(), ui.Button2->text(), form.windowTitle()};
}

void Key(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // windowHandle() is null until the native window has been created, so the form must have been
    // shown first.
    QTest::keyClick(form.windowHandle(), key, modifiers);
}

}  // namespace wb::test
