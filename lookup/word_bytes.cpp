/*
 * Looks each byte up in the word table; the first separator ends the check.
 */
#include "word_bytes.h"

namespace wb {

bool IsOneWord(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!IsWordByte(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace wb
