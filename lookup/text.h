#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace wb {

// Windows-1252 bytes. Compared and transformed byte by byte, never through a locale.
using Text = std::string;

// Appends `text` to `texts` unless they hold it already, so that they keep their order.
inline void AddOnce(std::vector<Text>& texts, Text text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end())
        texts.push_back(std::move(text));
}

}  // namespace wb
