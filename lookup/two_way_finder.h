#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "folding.h"
#include "text.h"

namespace wb {

// Finds a query in text seen through a byte map with the Two-Way algorithm of Crochemore and
// Perrin, with a shift table on the query's last byte: the time is linear in the text whatever
// the text and the query, as every text byte is compared a bounded number of times, and where
// the text byte under the query's last byte does not occur in the query, the query moves on
// by its whole length. It needs no memory beyond the query and a table of 256 shifts.
class TwoWayFinder {
public:
    TwoWayFinder(const Text& query, const ByteMap& textMap);

    // The first place at or after `from` where the query starts, or npos (always for the empty
    // query). Adds how many text bytes it compared with the query's to `comparedBytes`.
    std::size_t find(std::string_view text, std::size_t from, std::size_t& comparedBytes) const;

private:
    Text query_;
    ByteMap textMap_;
    // The query cut at a critical position into a left and a right half; the period of the
    // right half when the whole query has it (`periodic_`), else the least shift that can skip
    // no match; and how far the query may move on for each text byte under its last byte.
    std::size_t criticalPosition_ = 0;
    std::size_t period_ = 1;
    bool periodic_ = false;
    std::array<std::size_t, 256> shiftForTextByte_{};
};

}  // namespace wb
