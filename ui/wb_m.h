#pragma once

#include <QWidget>

#include "application.h"
#include "captions.h"
#include "placement.h"
#include "ui_wb_m.h"
#include "url_opener.h"

namespace wb {

// The main window, with the controls of its form (resources/wb_m.ui). Every handler below runs
// through the application's dispatch, which shows an error it lets escape.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1(TApplication& application, UrlOpener& links, QWidget* parent = nullptr);

    void Button1Click();  // searches for ed_query, appending what it finds to Memo1
    void Button2Click();  // closes the window, which ends the program
    void Button3Click();  // opens the download page
    void Label2Click();   // toggles cb_accents
    void Label3Click();   // toggles cb_case
    void Label4Click();   // toggles cb_whole
    void Label5Click();   // opens the home page
    void Label8Click();   // opens a mail to the maker
    void Image2Click();   // shows the German captions
    void Image3Click();   // shows the English captions

    // What a caption set (captions.h) changes: the nine captions, each label then sized to its
    // new text, and the accessible texts that go with the captions.
    void showCaptions(const CaptionSet& captions);
    void showAccessibleTexts(const AccessibleTextSet& texts);

    // The form's controls, for the tests and the benchmark, which drive the window through them.
    const Ui::TForm1& controls() const { return ui_; }

private:
    template <class Sender, class Signal>
    void route(Sender* sender, Signal signal, void (TForm1::*handler)());
    void setUpFonts();
    void loadPictures();
    void setUpCreditLine();
    void setUpAccessibility();
    void announceFocusAnew();
    static constexpr int kFocusAnnouncementPause = 250;  // milliseconds

    Ui::TForm1 ui_;
    TApplication& application_;
    UrlOpener& links_;
    CentredPlacement placement_{*this};  // centred, frame included, when first shown
};

}  // namespace wb
