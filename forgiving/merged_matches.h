#pragma once
// The desktop search over several word lists side by side: each list answers on its own
// (ForgivingSearch), and their answers are merged here.
#include <cstddef>
#include <vector>

#include "forgiving_search.h"

namespace wb {

struct ListedMatch {
    ForgivingMatch match;
    std::size_t list;  // the index of the answer it came from
};

// The answers of several lists, each best first, merged into one, best first: by tier, and
// within a tier the lists take turns, each in its own order, so that the best lines of every
// list come early instead of the one list's that has most lines of the tier. At most `limit`;
// empty answers and an empty list of answers give nothing.
[[nodiscard]] std::vector<ListedMatch> MergeByTier(
    const std::vector<std::vector<ForgivingMatch>>& answers, std::size_t limit);

}  // namespace wb
