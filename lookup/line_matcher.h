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
    if (query_.empty()) {
        // Only an empty field equals the empty query, and a hit cannot show where one is.
        ForEachLine(lines, [&](std::string_view line) {
            if (matchWholeField(line)) onMatch(std::as_const(result_));
        });
        return;
    }
    // A line is decided at its first hit, so that each line is looked at once.
    ForEachLineWithHit(lines, finder_, [&](std::string_view line) {
        if (matchLine(line)) onMatch(std::as_const(result_));
    });
}

}  // namespace wb
