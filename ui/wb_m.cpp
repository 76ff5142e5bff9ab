#include "wb_m.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPixmap>
#include <QTimer>

#include "captions.h"
#include "cp1252.h"
#include "jpeg_image.h"
#include "result_list_appender.h"
#include "search.h"
#include "settings.h"

namespace wb {

namespace {

QByteArray ReadResource(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError("missing picture resource " + name.toStdString());
    return file.readAll();
}

QPixmap LoadBitmap(const QString& name) {
    QPixmap picture;
    if (!picture.loadFromData(ReadResource(name), "BMP"))
        throw PictureError("damaged picture resource " + name.toStdString());
    return picture;
}

QString Caption(const char* cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

void SetLabel(QLabel& label, const char* caption) {
    label.setText(Caption(caption));
    label.adjustSize();
}

// A field that has no caption of its own is named after the label beside it. Qt would find
// that text through the buddy by itself, but only a name set outright is announced to a
// screen reader when it changes.
void NameAfterLabel(QWidget& field, const QLabel& label) {
    field.setAccessibleName(QString(label.text()).remove(u'&'));
}

// Qt exposes a plain widget that is a window as a client area, which a screen reader takes for
// filler and so says no title in it; the main window is a frame. It is a frame by the role
// Border, which AT-SPI names a frame as it does Window: for a Window, Qt also tells an
// activation each time the focus goes to a popup menu and back, and Orca then says the title
// again after every choice from the result list's menu. The window's real activations are
// told either way.
QAccessibleInterface* MakeFormAccessible(const QString&, QObject* object) {
    auto* form = qobject_cast<TForm1*>(object);
    return form ? new QAccessibleWidget(form, QAccessible::Border) : nullptr;
}

}  // namespace

TForm1::TForm1(TApplication& application, UrlOpener& links, QWidget* parent)
    : QWidget(parent), application_(application), links_(links) {
    ui_.setupUi(this);
    // A caption bar without buttons or window menu; the window closes through Quit or a close
    // request from the desktop. The form's fixed minimum and maximum keep it from resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setUpFonts();
    loadPictures();
    setUpCreditLine();
    for (QLabel* label :
         std::initializer_list<QLabel*>{ui_.Label1, ui_.Label2, ui_.Label3, ui_.Label4, ui_.Label5,
                                        ui_.Label6, ui_.Label7, ui_.Label8, ui_.Label9})
        label->adjustSize();
    setUpAccessibility();

    route(ui_.Button1, &QPushButton::clicked, &TForm1::Button1Click);
    route(ui_.Button2, &QPushButton::clicked, &TForm1::Button2Click);
    route(ui_.Button3, &QPushButton::clicked, &TForm1::Button3Click);
    route(ui_.Label2, &ClickableLabel::clicked, &TForm1::Label2Click);
    route(ui_.Label3, &ClickableLabel::clicked, &TForm1::Label3Click);
    route(ui_.Label4, &ClickableLabel::clicked, &TForm1::Label4Click);
    route(ui_.Label5, &ClickableLabel::clicked, &TForm1::Label5Click);
    route(ui_.Label8, &ClickableLabel::clicked, &TForm1::Label8Click);
    route(ui_.Image2, &ClickablePicture::clicked, &TForm1::Image2Click);
    route(ui_.Image3, &ClickablePicture::clicked, &TForm1::Image3Click);

    // The first control in tab order has the focus once the window is active.
    ui_.ed_query->setFocus();
}

template <class Sender, class Signal>
void TForm1::route(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this,
            [this, handler] { application_.dispatch([this, handler] { (this->*handler)(); }); });
}

void TForm1::setUpFonts() {
    // Where Verdana is not installed, DejaVu Sans is closest in build and width.
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    // The layout was drawn for an 11-pixel character height; a form file can only give point
    // sizes, which would scale with the screen's dots per inch instead.
    QFont windowFont = font();
    windowFont.setPixelSize(11);
    setFont(windowFont);
}

void TForm1::loadPictures() {
    ui_.Image1->setPixmap(
        QPixmap::fromImage(DecodeJpeg(ReadResource(QStringLiteral(":/background.jpg")))));
    ui_.Image2->setPixmap(LoadBitmap(QStringLiteral(":/flag_de.bmp")));
    ui_.Image3->setPixmap(LoadBitmap(QStringLiteral(":/flag_uk.bmp")));
}

void TForm1::setUpCreditLine() {
    ui_.Label5->setText(QString::fromUtf8(settings::HomePageAddress));
    ui_.Label7->setText(QString::fromUtf8(settings::kCreditPrefix));
    ui_.Label8->setText(QString::fromUtf8(settings::kCreditName));
    ui_.Label9->setText(QString::fromUtf8(settings::kCreditYears));
}

void TForm1::setUpAccessibility() {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(MakeFormAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // A screen reader reads each field with the label beside it. None of these labels holds an
    // "&", so being a buddy gives none of them a keyboard shortcut.
    ui_.Label1->setBuddy(ui_.ed_query);
    ui_.Label2->setBuddy(ui_.cb_accents);
    ui_.Label3->setBuddy(ui_.cb_case);
    ui_.Label4->setBuddy(ui_.cb_whole);

    ui_.Label5->setAccessibleRole(QAccessible::Link);
    ui_.Label8->setAccessibleRole(QAccessible::Link);
    ui_.Label8->setAccessibleDescription(QString::fromUtf8(settings::ContactAddress));
    ui_.Button3->setAccessibleDescription(QString::fromUtf8(settings::kDownloadPageAddress));

    // Each flag is named in the language it switches to, whatever language is shown, as it is
    // the one a reader of that language looks for.
    ui_.Image2->setAccessibleRole(QAccessible::Button);
    ui_.Image2->setAccessibleName(QStringLiteral("Deutsch"));
    ui_.Image2->setAccessibleDescription(QStringLiteral("Beschriftungen auf Deutsch"));
    ui_.Image3->setAccessibleRole(QAccessible::Button);
    ui_.Image3->setAccessibleName(QStringLiteral("English"));
    ui_.Image3->setAccessibleDescription(QStringLiteral("Captions in English"));

    // The buttons need nothing: Qt names them by their captions, "&" taken out and the
    // shortcut told on its own. The rest follows the captions, which the form gives in German.
    ShowGermanAccessibleTexts(*this);
}

void TForm1::showCaptions(const CaptionSet& captions) {
    SetLabel(*ui_.Label1, captions.Label1);
    SetLabel(*ui_.Label2, captions.Label2);
    SetLabel(*ui_.Label3, captions.Label3);
    SetLabel(*ui_.Label4, captions.Label4);
    ui_.Button1->setText(Caption(captions.Button1));
    SetLabel(*ui_.Label6, captions.Label6);
    ui_.Button3->setText(Caption(captions.Button3));
    ui_.Button2->setText(Caption(captions.Button2));
    setWindowTitle(Caption(captions.window));
}

void TForm1::showAccessibleTexts(const AccessibleTextSet& texts) {
    NameAfterLabel(*ui_.ed_query, *ui_.Label1);
    ui_.Label2->setAccessibleName(Caption(texts.accents));
    ui_.cb_accents->setAccessibleName(Caption(texts.accents));
    NameAfterLabel(*ui_.cb_case, *ui_.Label3);
    NameAfterLabel(*ui_.cb_whole, *ui_.Label4);
    ui_.Label5->setAccessibleDescription(Caption(texts.homePageLink));
    // The name holds the text on screen, so that speech control finds the link by what it
    // reads there.
    ui_.Label8->setAccessibleName(Caption(texts.mailTo) + QString::fromUtf8(settings::kCreditName));
    // Without a name of its own, a screen reader announces the list by its kind alone.
    ui_.Memo1->setAccessibleName(Caption(texts.resultList));
}

void TForm1::Button1Click() {
    const std::optional<Text> query = Utf8ToCp1252Exactly(ui_.ed_query->text().toStdString());
    if (!query) return;  // a character no line can hold: nothing matches
    SearchOptions options;
    options.RespectAccents = ui_.cb_accents->isChecked();
    options.RespectCase = ui_.cb_case->isChecked();
    options.WholeWordsOnly = ui_.cb_whole->isChecked();

    // The lines found before a failure are shown before the error is.
    ResultListAppender results(*ui_.Memo1);
    SearchDictionary(*query, options, results);
}

void TForm1::Button2Click() { close(); }

void TForm1::Button3Click() { links_.open(DownloadPageUrl()); }

void TForm1::Label2Click() { ui_.cb_accents->toggle(); }

void TForm1::Label3Click() { ui_.cb_case->toggle(); }

void TForm1::Label4Click() { ui_.cb_whole->toggle(); }

void TForm1::Label5Click() { links_.open(HomePageUrl()); }

void TForm1::Label8Click() { links_.open(MailUrl()); }

void TForm1::Image2Click() {
    ShowGermanCaptions(*this);
    announceFocusAnew();
}

void TForm1::Image3Click() {
    ShowEnglishCaptions(*this);
    announceFocusAnew();
}

void TForm1::announceFocusAnew() {
    // Qt tells a screen reader that a name changed but hands it the control instead of the new
    // name, and Orca says nothing; nor does it read a control again that it takes for the
    // focus. So the window is announced, with its new title, and then the focused control, with
    // its new name. Orca drops a focus event when a later one of another object already waits
    // behind it, as the control's does behind the window's while Orca is busy with the names
    // that changed, and no pause is long enough on a busy machine. So the control is told as a
    // new accessible object, one Orca has not read: it reads it whether or not it got to the
    // window's event. The pause only lets the title come first where Orca keeps up.
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() != this) return;
    QAccessibleEvent window(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&window);
    QTimer::singleShot(kFocusAnnouncementPause, focused, [focused] {
        if (QApplication::focusWidget() != focused) return;  // the user has moved on
        if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(focused))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        QAccessibleEvent control(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&control);
    });
}

}  // namespace wb
