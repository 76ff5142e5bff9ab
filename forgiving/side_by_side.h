#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace wb {

// Runs job(0) ... job(count - 1), each on a thread of its own but the first, which runs on the
// caller's; rethrows the first exception any of them threw, once all have ended.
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
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (std::size_t i = 1; i < count; ++i) threads.emplace_back(run, i);
    run(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace wb
