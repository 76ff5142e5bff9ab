#pragma once

#include <optional>
#include <string_view>

#include "folding.h"
#include "forgiving_tier.h"
#include "side.h"
#include "text.h"

namespace wb {

struct LineRank {
    ForgivingTier rank;
    Side translation;  // the field other than the one the query was found in
};

// Through RankingFold (folding.h), as both sides of RankLine are given.
[[nodiscard]] Text FoldForRanking(std::string_view text);

// The rank of a line, both given through RankingFold, or nothing when the query occurs
// nowhere in it. The empty query occurs nowhere. When both fields answer equally well, the
// right field (shown first) is the translation. Without `equalWords` no line ranks EqualWord:
// such a line takes the rank it would have without that tier.
[[nodiscard]] std::optional<LineRank> RankLine(std::string_view foldedLine,
                                               std::string_view foldedQuery,
                                               bool equalWords = true);

}  // namespace wb
