#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text.h"

namespace wb {

// The words of the list at `path` nearest to `query` within the typing errors the desktop
// search forgives (WordSuggestions), at most `wanted`, as they stand in the list: what a
// search that found nothing offers instead. Reads the whole list; none when it cannot be read.
[[nodiscard]] std::vector<Text> SuggestionsFromList(const std::string& path, const Text& query,
                                                    std::size_t wanted);

}  // namespace wb
