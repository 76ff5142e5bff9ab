#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace wb {

// How many typing errors a query may hold: one, two from eight letters on; none below four
// letters, where nearly every short word of the list would be one edit away.
[[nodiscard]] int AllowedEdits(std::size_t letters);

// Words longer than this are near no other word: their rows would not fit an EditRow.
inline constexpr std::size_t kMaxEditLetters = 64;

// The number of edits (a letter inserted, left out, replaced, or two neighbouring letters
// swapped) that turn `a` into `b`, or limit + 1 when more are needed or either is longer than
// kMaxEditLetters.
[[nodiscard]] int EditDistance(std::string_view a, std::string_view b, int limit);

// One row of the edit table of a word against a query: the cost of turning the word's first
// letters into each prefix of the query.
using EditRow = std::array<int, kMaxEditLetters + 1>;

// Fills rows[depth] from the rows of the word's two shorter prefixes, so that words which
// share their first letters share those rows; returns the row's smallest cost, beyond which no
// longer prefix of `word` gets cheaper. rows[0] holds 0, 1, 2 … and 1 <= depth <= word.size();
// query.size() <= kMaxEditLetters.
int FillEditRow(EditRow* rows, std::string_view word, std::size_t depth, std::string_view query);

}  // namespace wb
