#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace wb {

// Runs job(0) .. job(count - 1), each on a thread of its own but the first, which runs on the
// caller's; returns once all have ended, and then rethrows what the first of them to throw
// threw (by index). Where the system gives fewer threads, the jobs it gave none run on the
// caller's thread one after another. `count` 0 runs nothing.
template <class Job>
void RunSideBySide(std::size_t count, const Job& job) {
    std::vector<std::exception_ptr> failures(count);
    const auto run = [&](std::size_t i) {
        try {
            job(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(count);
        std::size_t started = 1;
        try {
            for (; started < count; ++started) threads.emplace_back(run, started);
        } catch (const std::system_error&) {
            // No thread for the rest: they run below.
        }
        if (count > 0) run(0);
        for (std::size_t i = started; i < count; ++i) run(i);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace wb
