#pragma once

#include <cstring>
#include <string_view>

#include "folding.h"
#include "search.h"
#include "substring_finder.h"

namespace wb {

// Decides for one line whether it matches the prepared query, and builds its result line.
// Keeps its scratch buffers between lines so that testing a line allocates nothing.
class LineMatcher {
public:
    LineMatcher(const Text& query, const SearchOptions& options);

    // When the line matches, `result` holds its result line and the answer is true.
    bool match(std::string_view line, ResultLine& result);

    // True when matching looks for the query anywhere in a line, which searchLines can do
    // for many lines at once.
    bool searchesAnywhere() const { return !wholeFields_; }

    // Searches a run of whole lines, each ended by CR or CR LF (the last one may have no line
    // end), and hands every matching line to `onMatch` in order, each once.
    template <class OnMatch>
    void searchLines(std::string_view lines, OnMatch&& onMatch);

    const Text& preparedQuery() const { return query_; }

private:
    bool matchAnywhere(std::string_view line);
    // The next hit at or after `from` that lies inside a line, or npos.
    std::size_t findInLines(std::string_view haystack, std::size_t from) const;
    bool matchWholeField(std::string_view line, ResultLine& result);
    std::string_view mapped(std::string_view text, Text& scratch) const;

    Text query_;
    bool wholeFields_;
    ByteMap lineMap_;
    bool mapsBytes_;
    SubstringFinder finder_;
    Text leftScratch_;
    Text rightScratch_;
};

template <class OnMatch>
void LineMatcher::searchLines(std::string_view lines, OnMatch&& onMatch) {
    if (query_.empty() || query_.find('\r') != Text::npos) return;  // a CR always ends a line
    std::size_t position = 0;  // always the start of a line
    while (position < lines.size()) {
        const std::size_t hit = findInLines(lines, position);
        if (hit == std::string_view::npos) return;
        std::size_t start = position;
        if (const void* cr = ::memrchr(lines.data() + position, '\r', hit - position)) {
            start = static_cast<std::size_t>(static_cast<const char*>(cr) - lines.data()) + 1;
            if (lines[start] == '\n') ++start;
        }
        const void* cr = std::memchr(lines.data() + hit, '\r', lines.size() - hit);
        const std::size_t end =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - lines.data())
               : lines.size();
        onMatch(lines.substr(start, end - start));
        position = end + 1;
        if (position < lines.size() && lines[position] == '\n') ++position;
    }
}

}  // namespace wb
