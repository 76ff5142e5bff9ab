#include "parts_in_parallel.h"

#include <exception>
#include <system_error>
#include <thread>

namespace wb {

void RunInParallel(std::size_t parts, const std::function<void(std::size_t)>& part) {
    std::vector<std::exception_ptr> failures(parts);
    const auto run = [&](std::size_t index) {
        try {
            part(index);
        } catch (...) {
            failures[index] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        std::size_t started = 1;
        try {
            for (; started < parts; ++started) threads.emplace_back(run, started);
        } catch (const std::system_error&) {
        }
        if (parts > 0) run(0);
        for (std::size_t index = started; index < parts; ++index) run(index);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

void AppendInParallel(Text& out, std::size_t count,
                      const std::function<std::size_t(std::size_t)>& sizeOf,
                      const std::function<void(std::size_t, char*)>& write, std::size_t parts) {
    parts = std::max<std::size_t>(1, std::min(parts, count));
    const auto first = [&](std::size_t part) { return count * part / parts; };
    // Where each run starts: the sizes summed side by side, then run by run.
    std::vector<std::size_t> at(parts + 1, 0);
    RunInParallel(parts, [&](std::size_t part) {
        for (std::size_t i = first(part); i < first(part + 1); ++i) at[part + 1] += sizeOf(i);
    });
    at[0] = out.size();
    for (std::size_t part = 0; part < parts; ++part) at[part + 1] += at[part];
    out.resize(at[parts]);
    char* const bytes = out.data();
    RunInParallel(parts, [&](std::size_t part) {
        char* into = bytes + at[part];
        for (std::size_t i = first(part); i < first(part + 1); ++i) {
            write(i, into);
            into += sizeOf(i);
        }
    });
}

}  // namespace wb
