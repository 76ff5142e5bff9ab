#pragma once

#include <optional>
#include <string_view>

#include "folding.h"
#include "line_ends.h"
#include "search_types.h"
#include "substring_finder.h"

namespace wb {

// Decides which lines match the prepared query and hands each to a receiver as its two fields.
// It searches a whole run of lines at once for the query and looks at the line around a hit
// only, so that lines without a hit cost nothing of their own. The fields are views into the
// run, or, where the mode compares transformed fields, into scratch buffers kept from line to
// line, so that testing a line allocates nothing and a line is copied only by the receiver.
class LineMatcher {
public:
    LineMatcher(const Text& query, const SearchOptions& options);

    // Searches a run of whole lines (see line_ends.h; the last one may have no line end), and
    // hands every matching line to `receiver` (ResultReceiver::matched), in order, each line
    // once, until the receiver answers Stop. False when it did.
    bool searchLines(std::string_view lines, ResultReceiver& receiver);

private:
    // Whether one line, without its line end, matches; its fields as shown when it does.
    std::optional<DictionaryEntry> matchLine(std::string_view line);
    std::optional<DictionaryEntry> matchWholeField(std::string_view line);
    std::string_view mapped(std::string_view text, Text& scratch) const;

    Text query_;
    bool wholeFields_;
    bool neverMatches_;
    ByteMap lineMap_;
    bool mapsBytes_;
    SubstringFinder finder_;
    Text leftScratch_;
    Text rightScratch_;
};

}  // namespace wb
