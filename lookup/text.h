#pragma once

#include <string>

namespace wb {

// Windows-1252 bytes. Compared and transformed byte by byte, never through a locale.
using Text = std::string;

}  // namespace wb
