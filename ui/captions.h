#pragma once

namespace wb {

class TForm1;

// The two caption sets of the main window. Each assigns its nine captions anew, whatever was
// shown before; labels then size themselves to their new text, nothing else moves.
void ShowGermanCaptions(TForm1& form);
void ShowEnglishCaptions(TForm1& form);

}  // namespace wb
