#pragma once

#include <QChar>
#include <string>
#include <string_view>

namespace wb {

// Appends a Windows-1252 result line to `utf8` as the list shows it, one result one list line.
// An LF (a CR too, though none reaches the list) would break the result into several list
// lines, and every other control byte shows as an empty box or not at all, so each becomes
// its visible Unicode control picture: U+2400 to U+241F for the bytes 0x00 to 0x1F, U+2421
// for DEL. The five bytes Windows-1252 leaves undefined show as the replacement character, as
// in the desktop search (Cp1252ToShownUtf8). A tab stays a tab, which the list shows as a gap;
// copying gives what is shown.
void AppendAsShown(std::string_view line, std::string& utf8);

// The one character a byte of a result line shows as, by the rule above: every byte is
// exactly one character, so a place in the bytes is the same place in the text shown.
QChar ShownCharacter(unsigned char byte);

}  // namespace wb
