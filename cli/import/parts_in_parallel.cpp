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
    std::vector<std::size_t> at(count + 1);
    at[0] = out.size();
    for (std::size_t i = 0; i < count; ++i) at[i + 1] = at[i] + sizeOf(i);
    out.resize(at[count]);
    char* const bytes = out.data();
    RunInParallel(parts, [&](std::size_t part) {
        const std::size_t last = count * (part + 1) / parts;
        for (std::size_t i = count * part / parts; i < last; ++i) write(i, bytes + at[i]);
    });
}

}  // namespace wb
