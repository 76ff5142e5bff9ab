/*
 * Sums the piece sizes, grows the output once, then has each run write its own stretch without a
 * lock.
 */
#include "parts_in_parallel.h"

namespace wb {

void AppendInParallel(Text& out, std::size_t count,
                      const std::function<std::size_t(std::size_t)>& sizeOf,
                      const std::function<void(std::size_t, char*)>& write, std::size_t parts) {
    parts = std::max<std::size_t>(1, std::min(parts, count));
    // With 10 pieces and 4 parts the runs start at 0, 2, 5 and 7.
    const auto first = [&](std::size_t part) { return count * part / parts; };
    // Where each run starts: the sizes summed side by side, then run by run.
    std::vector<std::size_t> at(parts + 1, 0);
    RunSideBySide(parts, [&](std::size_t part) {
        for (std::size_t i = first(part); i < first(part + 1); ++i) at[part + 1] += sizeOf(i);
    });
    at[0] = out.size();
    for (std::size_t part = 0; part < parts; ++part) at[part + 1] += at[part];
    // No resize may follow while the runs write: `bytes` would dangle.
    out.resize(at[parts]);
    char* const bytes = out.data();
    RunSideBySide(parts, [&](std::size_t part) {
        char* into = bytes + at[part];
        for (std::size_t i = first(part); i < first(part + 1); ++i) {
            write(i, into);
            // sizeOf is asked twice for each piece and must answer the same, or pieces would
            // overlap or leave gaps.
            into += sizeOf(i);
        }
    });
}

}  // namespace wb
