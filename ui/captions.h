#pragma once

namespace wb {

class TForm1;

// The two caption sets of the main window. Each assigns its nine captions anew, whatever was
// shown before; labels then size themselves to their new text, nothing else moves. Then the
// accessible names and descriptions that go with the captions follow suit.
void ShowGermanCaptions(TForm1& form);
void ShowEnglishCaptions(TForm1& form);

// Only the accessible texts of the German set: the form itself carries the German captions, so
// at start these are all that is missing.
void ShowGermanAccessibleTexts(TForm1& form);

}  // namespace wb
