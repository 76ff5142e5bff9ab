#pragma once

#include <cstdint>

#include "chunked_vector.h"

namespace wb {

// How many rows each line of a list takes on screen, and where a row of the whole list falls:
// a Fenwick tree, so that changing the count of one line and finding a row both take
// logarithmic time, however many lines there are.
class LineRows {
public:
    struct Place {
        std::int64_t line = 0;
        std::int64_t row = 0;  // within the line
    };

    std::int64_t lines() const { return static_cast<std::int64_t>(tree_.size()); }
    std::int64_t totalRows() const { return total_; }

    void append(std::int32_t rows);
    void set(std::int64_t line, std::int32_t rows);
    std::int32_t rowsOf(std::int64_t line) const { return rowsBefore(line + 1) - rowsBefore(line); }
    // The rows of all lines before `line`.
    std::int64_t rowsBefore(std::int64_t line) const;
    // The line that holds the row `row` of the whole list, counted from 0, and the row within
    // it; rows past the end fall on the last row.
    Place find(std::int64_t row) const;

private:
    ChunkedVector<std::int32_t> tree_;  // tree_[i - 1] sums the lines (i - lowbit(i), i]
    std::int64_t total_ = 0;
};

}  // namespace wb
