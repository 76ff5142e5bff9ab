#include "match_rank.h"

#include "dictionary_file.h"

namespace wb {

namespace {

// Letters and digits of Windows-1252; every other byte separates words.
bool IsWordByte(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z'))
        return true;
    // One row of the table for each group of letters, with the letters beside it.
    // clang-format off
    switch (byte) {
        case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:  // Š Œ Ž š œ ž Ÿ
        case 0xAA: case 0xB5: case 0xBA:                                              // ª µ º
            return true;
        case 0xD7: case 0xF7:  // × ÷
            return false;
        default:
            return byte >= 0xC0;
    }
    // clang-format on
}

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

const ByteMap& RankingFold() {
    static const ByteMap fold = ByteMap::Compose(ByteMap::Accents(), ByteMap::LowerCase());
    return fold;
}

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
    if (left && (!right || *left <= *right)) return LineRank{*left, TranslationField::Right};
    if (right) return LineRank{*right, TranslationField::Left};
    // Only across the "|": the line is shown right field first.
    if (foldedLine.find(foldedQuery) != std::string_view::npos)
        return LineRank{MatchRank::Anywhere, TranslationField::Right};
    return std::nullopt;
}

}  // namespace wb
