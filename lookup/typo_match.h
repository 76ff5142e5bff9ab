#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text.h"

namespace wb {

class ForgivingIndex;

// How many typing errors a query may hold: one, two from eight letters on; none below four
// letters, where nearly every short word of the list would be one edit away.
[[nodiscard]] int AllowedEdits(std::size_t letters);

// The number of edits (a letter inserted, left out, replaced, or two neighbouring letters
// swapped) that turn `a` into `b`, or limit + 1 when more are needed.
[[nodiscard]] int EditDistance(std::string_view a, std::string_view b, int limit);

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

// Collects, from the words of a list given one by one, the few nearest to a query within the
// allowed edits: the lookup's "perhaps" when nothing was found.
class WordSuggestions {
public:
    WordSuggestions(std::string_view query, std::size_t wanted);
    // Every word of `line`'s fields.
    void addLine(std::string_view line);
    void addWord(std::string_view word);
    // As they stand in the list, at their first occurrence: nearest first, then in the list's
    // order.
    std::vector<Text> words() const;

private:
    struct Candidate {
        Text word;
        Text folded;
        int edits;
    };
    Text foldedQuery_;
    int limit_;
    std::size_t wanted_;
    std::vector<Candidate> best_;  // nearest first, at most wanted_
};

}  // namespace wb
