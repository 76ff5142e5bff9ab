#pragma once

#include <string_view>
#include <vector>

namespace wb {

class ForgivingIndex;

struct NearWord {
    std::string_view word;  // a view into the index's folded text
    int edits;
    // Among words as many edits away, the likelier typing errors first: 0 for letters swapped
    // (the same letters), 1 for letters left out (all the query's letters there, in order),
    // 2 for the rest.
    int kind;
};

// The distinct words of the index within `limit` edits of the folded one-word query, other
// than the query itself; nearest first, then by kind, then in the index's order of words.
[[nodiscard]] std::vector<NearWord> NearWords(const ForgivingIndex& index,
                                              std::string_view foldedQuery, int limit);

}  // namespace wb
