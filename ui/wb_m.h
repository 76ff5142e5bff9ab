#pragma once

#include <QWidget>

#include "application.h"
#include "placement.h"
#include "search.h"
#include "ui_wb_m.h"
#include "url_opener.h"

namespace wb {

// The main window. Its controls come from the form (resources/wb_m.ui) as public members, so
// that the caption sets can reach them; every handler below runs through the application's
// dispatch, which shows an error it lets escape.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    TForm1(TApplication& application, UrlOpener& links, QWidget* parent = nullptr);

    // The sender is ignored by all of them.
    void Button1Click();  // search, appending to Memo1
    void Button2Click();  // close, which ends the program
    void Button3Click();  // download page
    void Label2Click();   // toggles cb_accents
    void Label3Click();   // toggles cb_case
    void Label4Click();   // toggles cb_whole
    void Label5Click();   // home page
    void Label8Click();   // mail to the maker
    void Image2Click();   // German captions
    void Image3Click();   // English captions

    // Where Button1Click searches: the word list in the current directory, unless a test hands
    // it a file system that fails on purpose.
    void setDictionarySource(const DictionarySource& source) { source_ = source; }

private:
    template <class Sender, class Signal>
    void route(Sender* sender, Signal signal, void (TForm1::*handler)());
    void setUpFonts();
    void loadPictures();
    void setUpCreditLine();
    void setUpAccessibility();
    void announceFocusAnew();
    static constexpr int kFocusAnnouncementPause = 250;  // milliseconds

    TApplication& application_;
    UrlOpener& links_;
    DictionarySource source_;
    CentredPlacement placement_{*this};  // centred, frame included, when first shown
};

}  // namespace wb
