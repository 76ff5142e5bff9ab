#pragma once

#include <cstring>
#include <string_view>
#include <utility>

#include "folding.h"
#include "search.h"
#include "substring_finder.h"

namespace wb {

// Decides which lines match the prepared query and builds their result lines. It searches a
// whole run of lines at once for the query and looks at the line around a hit only, so that
// lines without a hit cost nothing of their own. Keeps its scratch buffers from line to line,
// so that testing a line allocates nothing.
class LineMatcher {
public:
    LineMatcher(const Text& query, const SearchOptions& options);

    // Searches a run of whole lines, each ended by CR or CR LF (the last one may have no line
    // end), and hands the result line of every matching line to `onMatch`, in order, each
    // line once.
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
    const char* data = lines.data();
    const auto offsetOf = [data](const void* at) {
        return static_cast<std::size_t>(static_cast<const char*>(at) - data);
    };
    // The line that runs from `start`, without its line end, and where the next one starts.
    const auto lineFrom = [&](std::size_t start, std::size_t searchFrom, std::size_t& next) {
        const void* cr = std::memchr(data + searchFrom, '\r', lines.size() - searchFrom);
        const std::size_t end = cr ? offsetOf(cr) : lines.size();
        next = end + 1;
        if (next < lines.size() && data[next] == '\n') ++next;
        return lines.substr(start, end - start);
    };

    std::size_t position = 0;  // always the start of a line
    if (query_.empty()) {
        // Only an empty field equals the empty query, and a hit cannot show where one is.
        while (position < lines.size()) {
            const std::string_view line = lineFrom(position, position, position);
            if (matchWholeField(line)) onMatch(std::as_const(result_));
        }
        return;
    }
    while (position < lines.size()) {
        const std::size_t hit = findInLines(lines, position);
        if (hit == std::string_view::npos) return;
        std::size_t start = position;
        if (const void* cr = ::memrchr(data + position, '\r', hit - position)) {
            start = offsetOf(cr) + 1;
            if (data[start] == '\n') ++start;
        }
        // The hit holds no CR, as the query holds none.
        const std::string_view line = lineFrom(start, hit, position);
        // A line is decided at its first hit, so that each line is looked at once.
        if (matchLine(line)) onMatch(std::as_const(result_));
    }
}

}  // namespace wb
