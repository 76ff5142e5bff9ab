#pragma once

#include <string_view>

namespace wb {

// Letters and digits of Windows-1252; every other byte separates words.
[[nodiscard]] bool IsWordByte(unsigned char byte);

// Not empty, and letters and digits only.
[[nodiscard]] bool IsOneWord(std::string_view text);

}  // namespace wb
