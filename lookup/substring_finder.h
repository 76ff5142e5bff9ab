#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "folding.h"
#include "text.h"

namespace wb {

// Finds a query in text seen through a byte map, without mapping the text: the text matches
// at a place where every byte, once mapped, equals the query's byte. Candidates are found 16
// places at a time by testing two of the query's bytes, those least likely to occur, against
// every text byte that maps to them; only candidates are compared in full.
class SubstringFinder {
public:
    SubstringFinder(const Text& query, const ByteMap& textMap);

    // The first place at or after `from` where the query starts, or npos.
    std::size_t find(std::string_view text, std::size_t from) const;

private:
    struct Probe {
        std::size_t offset = 0;                // position in the query
        std::vector<unsigned char> textBytes;  // every byte that maps to the query's byte there
    };

    bool matchesAt(const char* at) const;
    std::size_t findScalar(std::string_view text, std::size_t from) const;

    Text query_;
    ByteMap textMap_;
    bool impossible_ = false;  // some query byte is no mapped byte at all
    Probe first_;
    Probe second_;
};

}  // namespace wb
