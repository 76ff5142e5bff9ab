/*
 * Checks which word list path follows from the two environment values, first passed as arguments
 * and then read from the real environment.
 */
#include "word_list_location.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace wb {
namespace {

// A null pointer stands for an unset variable, "" for one set to nothing; an empty path means that
// neither value gave a usable folder.
struct LocationCase {
    const char* xdgDataHome;
    const char* home;
    std::string path;
};

// Named in the test's name by what it is given, not its bytes.
void PrintTo(const LocationCase& c, std::ostream* out) {
    *out << "XDG_DATA_HOME=" << (c.xdgDataHome != nullptr ? c.xdgDataHome : "(unset)")
         << " HOME=" << (c.home != nullptr ? c.home : "(unset)");
}

class WordListLocationCases : public ::testing::TestWithParam<LocationCase> {};

TEST_P(WordListLocationCases, FollowsTheDataHomeRule) {
    const LocationCase& c = GetParam();
    EXPECT_EQ(UserWordListPath(c.xdgDataHome, c.home), c.path);
}

// A relative or empty data home counts as unset, so "rel/data" falls back to the home folder; a
// relative home is refused too, which leaves "".
INSTANTIATE_TEST_SUITE_P(
    Samples, WordListLocationCases,
    ::testing::Values(
        LocationCase{"/data", "/home/u", "/data/woerterbuch/woerter.txt"},
        LocationCase{nullptr, "/home/u", "/home/u/.local/share/woerterbuch/woerter.txt"},
        LocationCase{"", "/home/u", "/home/u/.local/share/woerterbuch/woerter.txt"},
        LocationCase{"rel/data", "/home/u", "/home/u/.local/share/woerterbuch/woerter.txt"},
        LocationCase{"/data", nullptr, "/data/woerterbuch/woerter.txt"},
        LocationCase{nullptr, nullptr, ""}, LocationCase{"rel", "also/rel", ""}));

TEST(WordListLocation, ReadsTheEnvironment) {
    ::setenv("XDG_DATA_HOME", "/from/env", 1);
    // EXPECT_EQ carries on after a failure, so the variable is removed either way.
    EXPECT_EQ(UserWordListPath(), "/from/env/woerterbuch/woerter.txt");
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace wb
