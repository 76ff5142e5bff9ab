#include "captions.h"

#include <QString>

#include "cp1252.h"
#include "settings.h"
#include "wb_m.h"

namespace wb {

namespace {

// Windows-1252 bytes, like every text of the program; "&" marks the accelerator.
struct CaptionSet {
    const char* Label1;
    const char* Label2;
    const char* Label3;
    const char* Label4;
    const char* Button1;
    const char* Label6;
    const char* Button3;
    const char* Button2;
    const char* window;
};

constexpr CaptionSet kGerman = {
    "Wort:",
    "Akzente ber\xFC"
    "cksichtigen",
    "Gro\xDF/Kleinschreibung ber\xFC"
    "cksichtigen",
    "Nur ganze W\xF6rter",
    "Suchen",
    "Offline-W\xF6rterbuch von",
    "W\xF6rterbuch updaten",
    "&Beenden",
    "Offline-W\xF6rterbuch",
};

constexpr CaptionSet kEnglish = {
    "Word:",
    "Care for ` \xB4 ^",
    "Case sensitive search",
    "Whole words only",
    "Search",
    "Offline dictionary by",
    "Update dictionary",
    "&Quit",
    "Offline dictionary",
};

// What assistive technology is told besides the captions, in the same language; Windows-1252.
struct AccessibleTextSet {
    const char* homePageLink;  // description of Label5, whose text is the address itself
    const char* mailTo;        // put before the maker's short name that Label8 shows
    const char* resultList;    // name of Memo1, which has no label on screen
    const char* accents;       // name of Label2 and cb_accents, said in words
};

constexpr AccessibleTextSet kGermanAccessible = {
    "Homepage des Offline-W\xF6rterbuchs",
    "E-Mail an ",
    "Ergebnisse",
    "Akzente ber\xFC"
    "cksichtigen",
};

// The English caption shows the accents themselves, which a screen reader reads as "grave
// acute caret" or leaves out, as its punctuation settings say; the name says what they mean.
constexpr AccessibleTextSet kEnglishAccessible = {
    "Home page of the offline dictionary",
    "Mail to ",
    "Results",
    "Care for accents",
};

QString Caption(const char* cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

void SetLabel(QLabel& label, const char* caption) {
    label.setText(Caption(caption));
    label.adjustSize();
}

void Apply(TForm1& form, const CaptionSet& set) {
    SetLabel(*form.Label1, set.Label1);
    SetLabel(*form.Label2, set.Label2);
    SetLabel(*form.Label3, set.Label3);
    SetLabel(*form.Label4, set.Label4);
    form.Button1->setText(Caption(set.Button1));
    SetLabel(*form.Label6, set.Label6);
    form.Button3->setText(Caption(set.Button3));
    form.Button2->setText(Caption(set.Button2));
    form.setWindowTitle(Caption(set.window));
}

// A field that has no caption of its own is named after the label beside it. Qt would find
// that text through the buddy by itself, but only a name set outright is announced to a
// screen reader when it changes.
void NameAfterLabel(QWidget& field, const QLabel& label) {
    field.setAccessibleName(QString(label.text()).remove(u'&'));
}

void Apply(TForm1& form, const AccessibleTextSet& set) {
    NameAfterLabel(*form.ed_query, *form.Label1);
    form.Label2->setAccessibleName(Caption(set.accents));
    form.cb_accents->setAccessibleName(Caption(set.accents));
    NameAfterLabel(*form.cb_case, *form.Label3);
    NameAfterLabel(*form.cb_whole, *form.Label4);
    form.Label5->setAccessibleDescription(Caption(set.homePageLink));
    // The name holds the text on screen, so that speech control finds the link by what it
    // reads there.
    form.Label8->setAccessibleName(Caption(set.mailTo) + QString::fromUtf8(settings::kCreditName));
    // Without a name of its own, a screen reader announces the list by its kind alone.
    form.Memo1->setAccessibleName(Caption(set.resultList));
}

}  // namespace

void ShowGermanCaptions(TForm1& form) {
    Apply(form, kGerman);
    Apply(form, kGermanAccessible);
}

void ShowEnglishCaptions(TForm1& form) {
    Apply(form, kEnglish);
    Apply(form, kEnglishAccessible);
}

void ShowGermanAccessibleTexts(TForm1& form) { Apply(form, kGermanAccessible); }

}  // namespace wb
