#include "retry_on_interrupt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace wb {
namespace {

// What each call of a make-believe POSIX function returns, and the errno it leaves.
using Outcomes = std::vector<std::pair<int, int>>;

struct RetryCase {
    const char* name;
    Outcomes outcomes;
    int result;
    int errorAfter;  // errno once the helper returns
    std::size_t calls;
};

void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.name; }

class RetryOnInterruptCases : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryOnInterruptCases, CallsAgainOnlyAfterAFailureWithEintr) {
    const RetryCase& c = GetParam();
    std::size_t calls = 0;
    errno = 0;
    const int result = RetryOnInterrupt([&] {
        const auto [value, error] = c.outcomes.at(calls++);
        errno = error;
        return value;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(errno, c.errorAfter);
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RetryOnInterruptCases,
    ::testing::Values(
        RetryCase{"SuccessAtOnce", {{7, 0}}, 7, 0, 1},
        RetryCase{"ZeroIsSuccess", {{0, 0}}, 0, 0, 1},
        RetryCase{"InterruptedTwiceThenSuccess", {{-1, EINTR}, {-1, EINTR}, {5, 0}}, 5, 0, 3},
        RetryCase{"OtherFailureAtOnce", {{-1, EIO}}, -1, EIO, 1},
        RetryCase{"InterruptedThenOtherFailure", {{-1, EINTR}, {-1, EAGAIN}}, -1, EAGAIN, 2},
        // errno keeps an old EINTR after a success; only a failure counts.
        RetryCase{"SuccessWithAStaleEintr", {{3, EINTR}}, 3, EINTR, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wb
