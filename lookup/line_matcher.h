#pragma once

#include <string_view>

#include "folding.h"
#include "search.h"

namespace wb {

// Decides for one line whether it matches the prepared query, and builds its result line.
// Keeps its scratch buffers between lines so that testing a line allocates nothing.
class LineMatcher {
public:
    LineMatcher(const Text& query, const SearchOptions& options);

    // When the line matches, `result` holds its result line and the answer is true.
    bool match(std::string_view line, ResultLine& result);

    const Text& preparedQuery() const { return query_; }

private:
    bool matchAnywhere(std::string_view line);
    bool matchWholeField(std::string_view line, ResultLine& result);
    std::string_view mapped(std::string_view text, Text& scratch) const;

    Text query_;
    bool wholeFields_;
    ByteMap lineMap_;
    bool mapsBytes_;
    Text lineScratch_;
    Text leftScratch_;
    Text rightScratch_;
};

}  // namespace wb
