#pragma once

#include <string_view>
#include <utility>

#include "folding.h"
#include "line_ends.h"
#include "search_types.h"
#include "substring_finder.h"

namespace wb {

// Decides which lines match the prepared query and builds their result lines. It searches a
// whole run of lines at once for the query and looks at the line around a hit only, so that
// lines without a hit cost nothing of their own. Keeps its scratch buffers from line to line,
// so that testing a line allocates nothing.
class LineMatcher {
public:
    LineMatcher(const Text& query, const SearchOptions& options);

    // Searches a run of whole lines (see line_ends.h; the last one may have no line end), and
    // hands the result line of every matching line to `onMatch`, in order, each line once.
    template <class OnMatch>
    void searchLines(std::string_view lines, OnMatch&& onMatch);

private:
    // Whether one line, without its line end, matches; builds its result line when it does.
    bool matchLine(std::string_view line);
    // The next hit at or after `from` that lies inside a line, or npos.
    std::size_t findInLines(std::string_view lines, std::size_t from) const;
    bool matchWholeField(std::string_view line);
    std::string_view mapped(std::string_view text, Text& scratch) const;
    void buildResult(std::string_view left, std::string_view right);

    Text query_;
    bool wholeFields_;
    bool neverMatches_;
    ByteMap lineMap_;
    bool mapsBytes_;
    SubstringFinder finder_;
    Text leftScratch_;
    Text rightScratch_;
    ResultLine result_;
};

template <class OnMatch>
void LineMatcher::searchLines(std::string_view lines, OnMatch&& onMatch) {
    if (neverMatches_) return;
    std::size_t position = 0;  // always the start of a line
    if (query_.empty()) {
        // Only an empty field equals the empty query, and a hit cannot show where one is.
        while (position < lines.size()) {
            const LineInRun line = LineAt(lines, position);
            position = line.next;
            if (matchWholeField(line.text)) onMatch(std::as_const(result_));
        }
        return;
    }
    while (position < lines.size()) {
        const std::size_t hit = findInLines(lines, position);
        if (hit == std::string_view::npos) return;
        // The hit holds no CR, as the query holds none, so it lies inside one line.
        const LineInRun line = LineHolding(lines, position, hit);
        position = line.next;
        // A line is decided at its first hit, so that each line is looked at once.
        if (matchLine(line.text)) onMatch(std::as_const(result_));
    }
}

}  // namespace wb
