#pragma once

#include <string>
#include <vector>

#include "search.h"

namespace wb::test {

// The search written straight from the rules, byte by byte and line by line, with nothing
// clever in it: the model the real search must agree with.
std::vector<std::string> ReferenceLines(const std::string& content);
std::vector<ResultLine> ReferenceSearch(const std::string& content, const Text& query,
                                        const SearchOptions& options);

}  // namespace wb::test
