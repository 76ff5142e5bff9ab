/*
 * Takes AtomicFile through construction, write and commit, and looks at the folder from outside to
 * see what a reader would find there. The parameterised tests run once per Way, so an unnamed and
 * a named temporary file must end with the same results. Bare names such as "list.txt" are
 * expected under dir.path(), so the TempDir has to exist before the AtomicFile is made.
 */
#include "atomic_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "import_failure.h"
#include "temp_dir.h"

namespace wb {

// Found next to the type, for the test names.
void PrintTo(AtomicFile::Way way, std::ostream* out) {
    *out << (way == AtomicFile::Way::UnnamedWherePossible ? "UnnamedWherePossible"
                                                          : "NamedTemporary");
}

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// and not as an exception.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sorted because directory_iterator gives entries in no fixed order, and the tests compare whole
// vectors.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public ::testing::TestWithParam<AtomicFile::Way> {};

TEST_P(AtomicFileTest, ShowsNothingUntilCommittedAndTheWholeFileAfter) {
    test::TempDir dir;
    // Counted after the TempDir is made, so the comparison at the end concerns just what
    // AtomicFile opened and should have closed.
    const int descriptors = test::OpenDescriptorCount();
    {
        AtomicFile file("list.txt", GetParam());
        file.write("Haus|house\r\n");
        file.write("Baum|tree\r\n");
        // An unnamed file has no directory entry before the commit, while a named temporary shows
        // as one.
        EXPECT_EQ(Entries(dir.path()).size(), file.unnamed() ? 0u : 1u);
        file.commit(false);
    }
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"list.txt"});
    EXPECT_EQ(Contents(dir.path() / "list.txt"), "Haus|house\r\nBaum|tree\r\n");
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
}

TEST_P(AtomicFileTest, LeavesNothingWhenNotCommitted) {
    test::TempDir dir;
    {
        AtomicFile file(dir.path() / "list.txt", GetParam());
        file.write("half");
    }
    EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST_P(AtomicFileTest, ReplacesOnlyWhenAskedTo) {
    test::TempDir dir;
    dir.write("list.txt", "old");
    {
        AtomicFile file("list.txt", GetParam());
        file.write("new");
        try {
            file.commit(false);
            ADD_FAILURE() << "replaced without being asked to";
        } catch (const ImportFailure& failure) {
            EXPECT_EQ(failure.status, ImportFailure::kUsageError);
            EXPECT_STREQ(failure.what(), "list.txt exists; use --force to replace it");
        }
    }
    EXPECT_EQ(Contents(dir.path() / "list.txt"), "old");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"list.txt"});

    // The refused commit must leave the way free for a second attempt with the same name. This
    // file is still alive during the checks, so commit itself has to remove the temporary name.
    AtomicFile file("list.txt", GetParam());
    file.write("new");
    file.commit(true);
    EXPECT_EQ(Contents(dir.path() / "list.txt"), "new");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"list.txt"});
}

TEST_P(AtomicFileTest, GivesThePermissionsOfTheUmask) {
    test::TempDir dir;
    // A file asked for with 0666 under umask 027 ends as 0640, the permissions expected below. The
    // umask belongs to the whole process, so it is put back before the check.
    const mode_t previous = ::umask(027);
    AtomicFile file("list.txt", GetParam());
    file.write("x");
    file.commit(false);
    ::umask(previous);
    EXPECT_EQ(fs::status(dir.path() / "list.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_P(AtomicFileTest, NamesTheFolderItCannotWriteIn) {
    test::TempDir dir;
    try {
        // The constructor itself has to throw, before a write or commit, and with the same message
        // for both ways.
        AtomicFile file("nowhere/list.txt", GetParam());
        ADD_FAILURE() << "made a file in a missing folder";
    } catch (const ImportFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "cannot create a temporary file in nowhere: No such file or directory");
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, AtomicFileTest,
                         ::testing::Values(AtomicFile::Way::UnnamedWherePossible,
                                           AtomicFile::Way::NamedTemporary));

TEST(AtomicFile, UsesAnUnnamedFileWhereTheFileSystemHasThem) {
    test::TempDir dir;
    // The test folder lies on tmpfs or ext4 here, which both have them.
    EXPECT_TRUE(AtomicFile("list.txt").unnamed());
    EXPECT_FALSE(AtomicFile("list.txt", AtomicFile::Way::NamedTemporary).unnamed());
}

}  // namespace
}  // namespace wb
