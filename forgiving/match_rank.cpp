#include "match_rank.h"

#include "search_types.h"
#include "word_bytes.h"

namespace wb {

namespace {

std::optional<MatchRank> RankField(std::string_view field, std::string_view query) {
    if (field == query) return MatchRank::EqualField;
    if (field.starts_with(query)) return MatchRank::FieldStart;
    for (std::size_t at = field.find(query, 1); at != std::string_view::npos;
         at = field.find(query, at + 1)) {
        if (!IsWordByte(static_cast<unsigned char>(field[at - 1]))) return MatchRank::WordStart;
    }
    if (field.find(query) != std::string_view::npos) return MatchRank::Anywhere;
    return std::nullopt;
}

}  // namespace

Text FoldForRanking(std::string_view text) {
    Text folded(text.size(), '\0');
    RankingFold().apply(text.data(), text.size(), folded.data());
    return folded;
}

std::optional<LineRank> RankLine(std::string_view foldedLine, std::string_view foldedQuery) {
    if (foldedQuery.empty()) return std::nullopt;
    const DictionaryEntry entry = splitEntry(foldedLine);
    const std::optional<MatchRank> left = RankField(entry.LeftPart, foldedQuery);
    const std::optional<MatchRank> right = RankField(entry.RightPart, foldedQuery);
    if (left && (!right || *left <= *right)) return LineRank{*left, Side::Right};
    if (right) return LineRank{*right, Side::Left};
    // Only across the "|": the line is shown right field first.
    if (foldedLine.find(foldedQuery) != std::string_view::npos)
        return LineRank{MatchRank::Anywhere, Side::Right};
    return std::nullopt;
}

}  // namespace wb
