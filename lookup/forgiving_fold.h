#pragma once

#include <string_view>
#include <vector>

#include "folding.h"
#include "text.h"
#include "word_bytes.h"

namespace wb {

// The spelling the desktop search compares, in its order of folding (folding.h): accents folded
// and A to Z lowered as the ranking does, ß written ss, and a hyphen a blank.
[[nodiscard]] Text ForgivingFold(std::string_view text);
// The same, appended to `out`.
void AppendForgivingFold(Text& out, std::string_view text);
// ForgivingFold of each byte but ß, whose fold is two bytes ("ss") and which this leaves as it
// is: RankingFold (folding.h), and a hyphen a blank.
[[nodiscard]] const ByteMap& ForgivingByteFold();

// The spellings of a query that the list may hold in its place, the query's own fold first:
// umlauts written out (Mädchen as maedchen) and written-out umlauts as umlauts (Maedchen as
// madchen, the fold of Mädchen). No spelling twice; a few at most, however many umlauts.
[[nodiscard]] std::vector<Text> SpellingVariants(std::string_view query);

}  // namespace wb
