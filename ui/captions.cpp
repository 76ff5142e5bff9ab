#include "captions.h"

#include <QString>

#include "cp1252.h"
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
    const char* Window;
};

constexpr CaptionSet kGerman = {
    "Wort:",
    "Akzente ber\xFC" "cksichtigen",
    "Gro\xDF/Kleinschreibung ber\xFC" "cksichtigen",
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
    form.setWindowTitle(Caption(set.Window));
}

}  // namespace

void ShowGermanCaptions(TForm1& form) { Apply(form, kGerman); }

void ShowEnglishCaptions(TForm1& form) { Apply(form, kEnglish); }

}  // namespace wb
