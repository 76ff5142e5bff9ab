#include "captions.h"

#include "wb_m.h"

namespace wb {

namespace {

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

}  // namespace

void ShowGermanCaptions(TForm1& form) {
    form.showCaptions(kGerman);
    form.showAccessibleTexts(kGermanAccessible);
}

void ShowEnglishCaptions(TForm1& form) {
    form.showCaptions(kEnglish);
    form.showAccessibleTexts(kEnglishAccessible);
}

void ShowGermanAccessibleTexts(TForm1& form) { form.showAccessibleTexts(kGermanAccessible); }

}  // namespace wb
