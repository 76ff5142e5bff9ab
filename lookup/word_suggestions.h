#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "byte_class_masks.h"
#include "search_types.h"
#include "text.h"

namespace wb {

// A word the lookup names when nothing was found, and how to find it.
struct Suggestion {
    Text word;  // as the list writes it
    // The options that find the word as the query stands, such as "-i", when it differs from
    // the query only by what the search respected; empty when none does.
    std::string options;
    // Whether it differs from the query only by case, accents, ß written ss or an umlaut
    // written out, rather than by typing errors.
    bool meant = false;
};

// Collects, from the words of a list given one by one, those a person most likely meant by a
// query that found nothing: first the words that differ from it only by case, accents, ß or
// an umlaut's spelling (Haus for haus, Straße for Strasse), then the few nearest within the
// allowed typing errors. `options` are those the search ran with: a word they already find
// equal to the query is not named. Queries of more than one word get none.
class WordSuggestions {
public:
    WordSuggestions(std::string_view query, std::size_t wanted, SearchOptions options = {});
    // Every word of `text`, which may hold many lines. A word cut at either end of `text` is
    // taken as it stands there.
    void addLine(std::string_view text);
    void addWord(std::string_view word);
    // Takes the words of a collector given the text that follows this one's, as if that text
    // had been given here: the result does not depend on how the list was cut.
    void append(const WordSuggestions& later);
    // At their first occurrence: the meant words first, then nearest first; ties in the list's
    // order.
    std::vector<Suggestion> suggestions() const;
    std::vector<Text> words() const;

private:
    struct Candidate {
        Suggestion suggestion;
        Text key;  // a word named once: a word meant as written, another as folded
        int rank;  // 0 for a meant word, else 1 + the edits
    };
    // addLine's pass, made part of each of the two callers below; the second is compiled for
    // processors that count bits with one instruction.
    void scanLine(std::string_view text);
    void addLineCountingBits(std::string_view text);
    // Whether `word` equals the query when searched with `options`.
    bool equalUnder(std::string_view word, SearchOptions options) const;
    void insert(Candidate candidate);
    // How many letters `folded` has beyond the folded query's, or lacks of them, whichever is
    // more: no fewer edits than that turn the one into the other, as each edit puts in, takes
    // out or swaps one letter at most.
    int lettersApart(std::string_view folded) const;

    Text query_;
    Text foldedQuery_;
    std::vector<Text> spellings_;  // SpellingVariants of the query
    SearchOptions options_;
    int limit_;
    std::size_t wanted_;
    std::size_t shortestFolded_ = 0;  // the letters a word must have, folded, to be looked at
    std::size_t longestFolded_ = 0;   // the letters it may have
    std::size_t foreignAllowed_ = 0;  // letters of a word that the query's spellings lack
    // A byte's classes: none between words, else a word byte, and maybe one the query's
    // spellings lack (kWordByte, kForeign, kFoldsToTwo).
    ByteClassMasks classMasks_;
    std::array<signed char, 256> queryLetters_{};  // how often each byte stands in foldedQuery_
    std::vector<Candidate> best_;                  // best first, at most wanted_
    Text folded_;                                  // the word being looked at, folded
};

}  // namespace wb
