/*
 * Computes the edit distance of two words row by row, one row for each further letter of the first
 * word. EditDistance sets up row 0 and has FillEditRow add the others, stopping once a whole row
 * costs more than the limit.
 */
#include "edit_distance.h"

#include <algorithm>

namespace wb {

namespace {

constexpr std::size_t kMinLetters = 4;
constexpr std::size_t kTwoEditsFrom = 8;

}  // namespace

int FillEditRow(EditRow* rows, std::string_view word, std::size_t depth, std::string_view query) {
    EditRow& row = rows[depth];
    const EditRow& above = rows[depth - 1];
    row[0] = static_cast<int>(depth);
    int smallest = row[0];
    const char letter = word[depth - 1];
    for (std::size_t j = 1; j <= query.size(); ++j) {
        const int cost = letter == query[j - 1] ? 0 : 1;
        // In order: leave out the word's letter, insert the query's, or replace one by the other,
        // free when they are equal.
        int value = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
        // A swap of neighbours builds on the table two rows and two columns back: "ab" to "ba"
        // costs rows[0][0] + 1 = 1 instead of 2.
        if (depth > 1 && j > 1 && letter == query[j - 2] && word[depth - 2] == query[j - 1])
            value = std::min(value, rows[depth - 2][j - 2] + 1);
        row[j] = value;
        smallest = std::min(smallest, value);
    }
    return smallest;
}

int AllowedEdits(std::size_t letters) {
    if (letters < kMinLetters) return 0;
    return letters >= kTwoEditsFrom ? 2 : 1;
}

int EditDistance(std::string_view a, std::string_view b, int limit) {
    const auto gap =
        static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    // Each edit changes the length by at most one, so a gap above the limit settles it. The length
    // checks also keep the indices below inside the rows.
    if (gap > limit || b.size() > kMaxEditLetters || a.size() > kMaxEditLetters) return limit + 1;
    // On the stack: the lookup's suggestions ask this for many words of the list.
    std::array<EditRow, kMaxEditLetters + 1> rows;
    for (std::size_t j = 0; j <= b.size(); ++j) rows[0][j] = static_cast<int>(j);
    for (std::size_t depth = 1; depth <= a.size(); ++depth)
        if (FillEditRow(rows.data(), a, depth, b) > limit) return limit + 1;
    return std::min(rows[a.size()][b.size()], limit + 1);
}

}  // namespace wb
