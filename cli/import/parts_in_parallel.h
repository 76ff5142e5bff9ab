#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "side_by_side.h"
#include "text.h"

namespace wb {

// Sorts `items` as std::sort(items.begin(), items.end(), less) would for items that no two
// compare equal: cut into `parts` runs sorted side by side, then merged in pairs side by side.
template <typename T, typename Less>
void SortInParallel(std::vector<T>& items, Less less, std::size_t parts) {
    parts = std::max<std::size_t>(1, std::min(parts, items.size() / 2));
    std::vector<std::size_t> bounds(parts + 1);
    for (std::size_t i = 0; i <= parts; ++i) bounds[i] = items.size() * i / parts;
    RunSideBySide(parts, [&](std::size_t part) {
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(bounds[part]),
                  items.begin() + static_cast<std::ptrdiff_t>(bounds[part + 1]), less);
    });
    std::vector<T> merged(parts > 1 ? items.size() : 0);
    std::vector<T>* from = &items;
    std::vector<T>* to = &merged;
    for (std::size_t width = 1; width < parts; width *= 2) {
        const std::size_t merges = (parts + 2 * width - 1) / (2 * width);
        RunSideBySide(merges, [&](std::size_t merge) {
            const std::size_t first = bounds[merge * 2 * width];
            const std::size_t middle = bounds[std::min(parts, merge * 2 * width + width)];
            const std::size_t last = bounds[std::min(parts, (merge + 1) * 2 * width)];
            const auto at = [](std::vector<T>& v, std::size_t i) {
                return v.begin() + static_cast<std::ptrdiff_t>(i);
            };
            std::merge(at(*from, first), at(*from, middle), at(*from, middle), at(*from, last),
                       at(*to, first), less);
        });
        std::swap(from, to);
    }
    if (from != &items) items.swap(*from);
}

// Appends `count` pieces to `out`, piece `i` `sizeOf(i)` bytes long written by
// `write(i, where)`, the pieces cut into `parts` runs written side by side.
void AppendInParallel(Text& out, std::size_t count,
                      const std::function<std::size_t(std::size_t)>& sizeOf,
                      const std::function<void(std::size_t, char*)>& write, std::size_t parts);

}  // namespace wb
