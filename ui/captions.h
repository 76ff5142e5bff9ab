#pragma once

namespace wb {

class TForm1;

// The texts of one caption set, in Windows-1252 like every text of the program; "&" marks the
// accelerator. Each field is named after the control it captions.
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

// What assistive technology is told besides the captions, in the same language; Windows-1252.
struct AccessibleTextSet {
    const char* homePageLink;  // description of Label5, whose text is the address itself
    const char* mailTo;        // put before the maker's short name that Label8 shows
    const char* resultList;    // name of Memo1, which has no label on screen
    const char* accents;       // name of Label2 and cb_accents, said in words
};

// The two caption sets of the main window. Each assigns its nine captions anew, whatever was
// shown before; labels then size themselves to their new text, nothing else moves. Then the
// accessible names and descriptions that go with the captions follow suit.
void ShowGermanCaptions(TForm1& form);
void ShowEnglishCaptions(TForm1& form);

// Only the accessible texts of the German set: the form itself carries the German captions, so
// at start these are all that is missing.
void ShowGermanAccessibleTexts(TForm1& form);

}  // namespace wb
