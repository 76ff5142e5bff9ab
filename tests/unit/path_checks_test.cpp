/*
 * Puts four questions about a path to real things on disk: a file, a folder, a pipe, links, or
 * nothing. Each case carries a function that sets up the path, a suffix for the path asked about
 * and the four expected answers, so one test body serves the whole table.
 */
#include "path_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "temp_dir.h"

namespace wb {
namespace {

// Fills the `make` slot for the empty case, so the test can call it without a null check.
void MakeNothing(const std::string&) {}

// Returns void because ASSERT_NE needs that. A failed assertion leaves this function only, and the
// calling test goes on.
void MakeFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }

void MakePipe(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }

// The target gets a name of its own, so what stands at `path` is only the link.
void MakeLinkToFile(const std::string& path) {
    MakeFile(path + ".target");
    ASSERT_EQ(::symlink((path + ".target").c_str(), path.c_str()), 0);
}

// symlink() does not check its target, so it succeeds although nothing stands at the other end.
void MakeDanglingLink(const std::string& path) {
    ASSERT_EQ(::symlink((path + ".missing").c_str(), path.c_str()), 0);
}

struct PathCase {
    const char* name;
    void (*make)(const std::string& path);  // what stands at the path
    // An empty suffix asks about the path itself; "/woerter.txt" asks for an entry below it.
    const char* asked;                      // what is asked about, after the path
    bool missing;
    bool nameTaken;
    bool regularFile;
    bool thereAndNoFolder;
};

void PrintTo(const PathCase& pathCase, std::ostream* out) { *out << pathCase.name; }

class PathChecks : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathChecks, TellApartWhatStandsThere) {
    const test::TempDir dir(false);
    const std::string path = dir.path().string() + "/woerter.txt";
    GetParam().make(path);
    const std::string asked = path + GetParam().asked;
    EXPECT_EQ(IsMissing(asked), GetParam().missing);
    EXPECT_EQ(NameIsTaken(asked), GetParam().nameTaken);
    EXPECT_EQ(IsRegularFile(asked), GetParam().regularFile);
    EXPECT_EQ(IsThereAndNoFolder(asked), GetParam().thereAndNoFolder);
}

// Only the dangling link is both missing and taken: following it finds nothing, yet the name is in
// use. Only the path through a file gets four times false, so "not missing" does not imply that
// something is there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathChecks,
    ::testing::Values(
        //        name, made, asked: missing, taken, regular file, there and no folder
        PathCase{"Nothing", MakeNothing, "", true, false, false, false},
        PathCase{"AFile", MakeFile, "", false, true, true, true},
        PathCase{"AFolder", MakeFolder, "", false, true, false, false},
        PathCase{"ANamedPipe", MakePipe, "", false, true, false, true},
        PathCase{"ALinkToAFile", MakeLinkToFile, "", false, true, true, true},
        PathCase{"ADanglingLink", MakeDanglingLink, "", true, true, false, false},
        // ENOTDIR: not missing, so that a search reports it rather than passing it over.
        PathCase{"APathThroughAFile", MakeFile, "/woerter.txt", false, false, false, false}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wb
