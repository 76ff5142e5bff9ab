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

// What a pass can have decided when its reads had returned the first `bytesRead` bytes of the
// content and the next read failed: the data up to a Ctrl-Z, or up to the last CR whose next
// byte had been read too, since an LF there would belong to that CR's line end.
std::string DecidedBeforeFailure(const std::string& content, std::size_t bytesRead);

}  // namespace wb::test
