#pragma once

namespace wb {

// How well a line answers a query in the desktop search, best first. A line alone, searched
// line by line (ForgivingLineRanker), shows every tier but NearWord, which needs the index's
// words; RankLine (match_rank.h) shows neither the base forms nor the typing errors.
enum class ForgivingTier {
    EqualField,     // a field is the query, in any of its spellings
    EqualBaseForm,  // a field is a base form of it (Haus for Hauses)
    // a word of a field is the query or a base form (to go for go): it begins a field or
    // follows a byte that is no letter or digit, and what follows it is none either
    EqualWord,
    FieldStart,  // a field begins with the query
    WordStart,   // a word begins with it
    NearWord,    // a word within the typing errors allowed (Schmetterling for Schmetterlnig)
    Anywhere,    // it stands somewhere in a field (for RankLine: in the line, the "|" included)
};

}  // namespace wb
