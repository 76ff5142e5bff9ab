#include "word_bytes.h"

namespace wb {

bool IsWordByte(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z'))
        return true;
    // One row of the table for each group of letters, with the letters beside it.
    // clang-format off
    switch (byte) {
        case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:  // Š Œ Ž š œ ž Ÿ
        case 0xAA: case 0xB5: case 0xBA:                                              // ª µ º
            return true;
        case 0xD7: case 0xF7:  // × ÷
            return false;
        default:
            return byte >= 0xC0;
    }
    // clang-format on
}

bool IsOneWord(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!IsWordByte(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace wb
