#pragma once

#include <optional>
#include <string_view>

#include "folding.h"
#include "side.h"
#include "text.h"

namespace wb {

// How well a word-list line answers a query, best first.
enum class MatchRank {
    EqualField,  // one field is the query
    EqualWord,   // a word of a field is the query: it begins a field or follows a byte that
                 // is no letter or digit, and what follows it is none either ("to go" for go)
    FieldStart,  // one field begins with it
    WordStart,   // a word inside a field begins with it
    Anywhere,    // it occurs somewhere in the line, the "|" included
};

struct LineRank {
    MatchRank rank;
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
