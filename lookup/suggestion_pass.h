#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "search_types.h"
#include "word_suggestions.h"

namespace wb {

// The words of the list at `path` that a person most likely meant by `query`, which found
// nothing when searched with `options` (WordSuggestions), at most `wanted`; the list's words
// up to its end or its first Ctrl-Z. The list is read in blocks on several threads, and the
// answer is the one a reading in order gives, however many threads there are. Nothing when
// the list cannot be read.
[[nodiscard]] std::vector<Suggestion> SuggestFromList(const std::string& path,
                                                      std::string_view query, SearchOptions options,
                                                      std::size_t wanted);

}  // namespace wb
