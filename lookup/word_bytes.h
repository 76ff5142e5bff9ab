#pragma once

namespace wb {

// Letters and digits of Windows-1252; every other byte separates words.
[[nodiscard]] bool IsWordByte(unsigned char byte);

}  // namespace wb
