#include "line_rows.h"

namespace wb {

namespace {

std::int64_t LowBit(std::int64_t i) { return i & -i; }

}  // namespace

void LineRows::append(std::int32_t rows) {
    const std::int64_t node = lines() + 1;
    // The new node sums itself and the nodes below it that it covers: node - 1, node - 2,
    // node - 4, ... down to half its span.
    std::int64_t sum = rows;
    for (std::int64_t span = 1; span < LowBit(node); span <<= 1)
        sum += tree_[static_cast<std::size_t>(node - span - 1)];
    tree_.push_back(static_cast<std::int32_t>(sum));
    total_ += rows;
}

void LineRows::set(std::int64_t line, std::int32_t rows) {
    const std::int32_t change = rows - rowsOf(line);
    if (change == 0) return;
    for (std::int64_t node = line + 1; node <= lines(); node += LowBit(node))
        tree_[static_cast<std::size_t>(node - 1)] += change;
    total_ += change;
}

std::int64_t LineRows::rowsBefore(std::int64_t line) const {
    std::int64_t sum = 0;
    for (std::int64_t node = line; node > 0; node -= LowBit(node))
        sum += tree_[static_cast<std::size_t>(node - 1)];
    return sum;
}

LineRows::Place LineRows::find(std::int64_t row) const {
    if (lines() == 0) return {};
    if (row >= total_) row = total_ - 1;
    if (row < 0) row = 0;
    // The most lines whose rows all lie before `row`: their count is the line that holds it.
    std::int64_t before = 0;
    std::int64_t rowsLeft = row;
    std::int64_t step = 1;
    while (step * 2 <= lines()) step *= 2;
    for (; step > 0; step /= 2) {
        const std::int64_t next = before + step;
        if (next <= lines() && tree_[static_cast<std::size_t>(next - 1)] <= rowsLeft) {
            before = next;
            rowsLeft -= tree_[static_cast<std::size_t>(next - 1)];
        }
    }
    return {before, rowsLeft};
}

}  // namespace wb
