#include "line_matcher.h"

#include <cstring>

#include "search_types.h"

namespace wb {

namespace {
Text PrepareQuery(const Text& query, const SearchOptions& options) {
    // The window's orders of folding and lowering (folding.h).
    Text prepared = options.RespectAccents ? query : FoldAccents(query);
    if (!options.RespectCase) prepared = LowerAscii(prepared);
    return prepared;
}

ByteMap DictionarySideMap(const SearchOptions& options) {
    ByteMap map = ByteMap::Identity();
    if (!options.RespectCase) map = ByteMap::LowerCase();
    if (!options.RespectAccents) map = ByteMap::Compose(map, ByteMap::Accents());
    return map;
}

bool Equal(std::string_view field, const Text& query) {
    // An empty field may have no data pointer at all, which memcmp must not see.
    return field.size() == query.size() &&
           (query.empty() || std::memcmp(field.data(), query.data(), query.size()) == 0);
}
}  // namespace

LineMatcher::LineMatcher(const Text& query, const SearchOptions& options)
    : query_(PrepareQuery(query, options)),
      wholeFields_(options.WholeWordsOnly),
      // A CR always ends a line, so no line and no field ever holds one; and the empty query
      // occurs nowhere.
      neverMatches_(query_.find(kCarriageReturn) != Text::npos ||
                    (query_.empty() && !wholeFields_)),
      lineMap_(DictionarySideMap(options)),
      mapsBytes_(!lineMap_.isIdentity()),
      finder_(query_, lineMap_) {}

std::string_view LineMatcher::mapped(std::string_view text, Text& scratch) const {
    if (!mapsBytes_) return text;
    if (scratch.size() < text.size()) scratch.resize(text.size());
    lineMap_.apply(text.data(), text.size(), scratch.data());
    return std::string_view(scratch.data(), text.size());
}

bool LineMatcher::searchLines(std::string_view lines, ResultReceiver& receiver) {
    if (neverMatches_) return true;
    const auto handOn = [&receiver](const std::optional<DictionaryEntry>& found) {
        return !found || receiver.matched(*found) == ResultReceiver::Next::Continue;
    };
    // Only an empty field equals the empty query, and a hit cannot show where one is.
    if (query_.empty())
        return ForEachLine(lines,
                           [&](std::string_view line) { return handOn(matchWholeField(line)); });
    // A line is decided at its first hit, so that each line is looked at once.
    return ForEachLineWithHit(lines, finder_,
                              [&](std::string_view line) { return handOn(matchLine(line)); });
}

std::optional<DictionaryEntry> LineMatcher::matchLine(std::string_view line) {
    if (wholeFields_) return matchWholeField(line);
    // Found inside this line already: it is shown with its fields as they stand in the file.
    return splitEntry(line);
}

std::optional<DictionaryEntry> LineMatcher::matchWholeField(std::string_view line) {
    const DictionaryEntry entry = splitEntry(line);
    // Mapping keeps lengths, so a field of another length can never match.
    if (entry.LeftPart.size() != query_.size() && entry.RightPart.size() != query_.size())
        return std::nullopt;
    const std::string_view left = mapped(entry.LeftPart, leftScratch_);
    const std::string_view right = mapped(entry.RightPart, rightScratch_);
    if (!Equal(left, query_) && !Equal(right, query_)) return std::nullopt;
    return DictionaryEntry{left, right};
}

}  // namespace wb
