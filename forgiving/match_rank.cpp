/*
 * Ranks a line by plain byte search: the line is split into two fields, each is ranked alone, and
 * the better one decides. Nothing here folds while ranking, so line and query must have gone
 * through the same fold beforehand.
 */
#include "match_rank.h"

#include "search_types.h"
#include "word_bytes.h"

namespace wb {

namespace {

std::optional<ForgivingTier> RankField(std::string_view field, std::string_view query,
                                       bool equalWords) {
    if (field == query) return ForgivingTier::EqualField;
    const auto startsAWord = [&](std::size_t at) {
        return at == 0 || !IsWordByte(static_cast<unsigned char>(field[at - 1]));
    };
    const auto endsAWord = [&](std::size_t at) {
        const std::size_t end = at + query.size();
        return end == field.size() || !IsWordByte(static_cast<unsigned char>(field[end]));
    };
    std::optional<ForgivingTier> best;
    // Goes on after the first hit, since a later one can rank better: "go" in "gone to go" is
    // FieldStart at 0, then EqualWord at 8.
    for (std::size_t at = field.find(query); at != std::string_view::npos;
         at = field.find(query, at + 1)) {
        if (equalWords && startsAWord(at) && endsAWord(at)) return ForgivingTier::EqualWord;
        const ForgivingTier rank = at == 0           ? ForgivingTier::FieldStart
                                   : startsAWord(at) ? ForgivingTier::WordStart
                                                     : ForgivingTier::Anywhere;
        if (!best || rank < *best) best = rank;
    }
    return best;
}

}  // namespace

Text FoldForRanking(std::string_view text) {
    Text folded(text.size(), '\0');
    RankingFold().apply(text.data(), text.size(), folded.data());
    return folded;
}

std::optional<LineRank> RankLine(std::string_view foldedLine, std::string_view foldedQuery,
                                 bool equalWords) {
    // find would report an empty query at position 0 of every field.
    if (foldedQuery.empty()) return std::nullopt;
    const DictionaryEntry entry = splitEntry(foldedLine);
    const std::optional<ForgivingTier> left = RankField(entry.LeftPart, foldedQuery, equalWords);
    const std::optional<ForgivingTier> right = RankField(entry.RightPart, foldedQuery, equalWords);
    // Smaller enumerators are better: FieldStart on the left against WordStart on the right gives
    // Side::Right.
    if (left && (!right || *left <= *right)) return LineRank{*left, Side::Right};
    if (right) return LineRank{*right, Side::Left};
    // Only across the "|": the line is shown right field first.
    if (foldedLine.find(foldedQuery) != std::string_view::npos)
        return LineRank{ForgivingTier::Anywhere, Side::Right};
    return std::nullopt;
}

}  // namespace wb
