/*
 * Checks how a dictionary file is opened, locked, read in blocks, cut into lines and closed, and
 * which error number each failure carries. Reading goes by a fixed order: open, then readLines
 * until atEnd, with ForEachLine cutting each returned piece into lines, then close. The result
 * must not depend on the block size, so the same content is read with several. Failures come from
 * real files, a second process or a FaultFileSystem that makes a chosen call fail. In each case
 * the tests also look at what is left open afterwards.
 */
#include "dictionary_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include "dictionary_io_error.h"
#include "fault_file_system.h"
#include "line_ends.h"
#include "search_types.h"
#include "temp_dir.h"

namespace wb {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

Lines ReadAll(const char* path, std::size_t blockSize, FileSystem& files = HostFileSystem()) {
    DictionaryFile file(files, blockSize);
    file.open(path);
    // Each line is copied into a string of its own, so the result does not hang on the reader's
    // buffer once the next block is read or the file is closed.
    Lines lines;
    while (!file.atEnd())
        ForEachLine(file.readLines(), [&](std::string_view line) { lines.emplace_back(line); });
    file.close();
    return lines;
}

struct LineCase {
    const char* name;
    std::string content;
    Lines lines;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class LineReading : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReading, CutsLinesAtEveryBlockSize) {
    const LineCase& c = GetParam();
    test::TempDir dir;
    dir.write("woerter.txt", c.content);
    // Small blocks put every line end, CR LF pair and Ctrl-Z on a block edge somewhere.
    for (const std::size_t blockSize : {1u, 2u, 3u, 5u, 64u * 1024u}) {
        EXPECT_EQ(ReadAll("woerter.txt", blockSize), c.lines) << "block size " << blockSize;
    }
}

// CR ends a line and takes along one LF directly after it; an LF elsewhere is text. Ctrl-Z ends
// the file: text before it on the same line still counts as a line, but at a line's start it adds
// no empty one. The "s" suffix keeps the NUL in the literals, which would otherwise end there. The
// case names become parts of test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Samples, LineReading,
    ::testing::Values(LineCase{"Empty", "", {}}, LineCase{"CrLf", "a|b\r\nc|d\r\n", {"a|b", "c|d"}},
                      LineCase{"LastLineWithoutEnd", "a|b\r\nc|d", {"a|b", "c|d"}},
                      LineCase{"LoneLfIsText", "a|b\nc|d", {"a|b\nc|d"}},
                      LineCase{"LoneCrEndsALine", "a|b\rc|d", {"a|b", "c|d"}},
                      LineCase{"OnlyTheFirstLfBelongsToTheEnd", "a\r\n\nb", {"a", "\nb"}},
                      LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      LineCase{"CtrlZAtLineStart",
                               "a|b\r\n\x1A"
                               "c|d",
                               {"a|b"}},
                      LineCase{"CtrlZInsideALine",
                               "a|b\x1A"
                               "c|d\r\ne|f",
                               {"a|b"}},
                      LineCase{"CtrlZFirst",
                               "\x1A"
                               "a|b\r\n",
                               {}},
                      LineCase{"CrThenCtrlZ", "a\r\x1A\n", {"a"}},
                      LineCase{"EmptyLineBetween", "a|b\r\n\r\nc|d", {"a|b", "", "c|d"}},
                      LineCase{"OnlyALineEnd", "\r\n", {""}},
                      LineCase{"NulIsText", "a\0b|c\r\n"s, {"a\0b|c"s}},
                      LineCase{"ByteOrderMarkStays", "\xEF\xBB\xBFx|y\r\n", {"\xEF\xBB\xBFx|y"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReading, AVeryLongLineIsReturnedWhole) {
    test::TempDir dir;
    // With blocks of 4096 bytes this line runs over more than 170 of them, so it has to be
    // gathered across many reads.
    const std::string longLine(700'000, 'x');
    dir.write("woerter.txt", "a\r\n" + longLine + "|y\r\nb");
    const Lines expected{"a", longLine + "|y", "b"};
    EXPECT_EQ(ReadAll("woerter.txt", 4096), expected);
    EXPECT_EQ(ReadAll("woerter.txt", kDefaultBlockSize), expected);
}

struct SplitCase {
    std::string line;
    std::string left;
    std::string right;
};

// Without a bar the whole line is the right part, so "abc" and "|abc" give the same entry. Later
// bars stay in the right part.
TEST(SplitEntry, CutsAtTheFirstBar) {
    const SplitCase cases[] = {
        {"x|y|z", "x", "y|z"},       {"abc", "", "abc"},          {"|abc", "", "abc"},
        {"|abc|def", "", "abc|def"}, {"abc|", "abc", ""},         {"", "", ""},
        {"a\0b|c"s, "a\0b"s, "c"},   {"a|b\nc|d", "a", "b\nc|d"},
    };
    for (const SplitCase& c : cases) {
        const DictionaryEntry entry = splitEntry(c.line);
        EXPECT_EQ(entry.LeftPart, c.left) << c.line;
        EXPECT_EQ(entry.RightPart, c.right) << c.line;
    }
}

// Gives the number that open threw, or 0 if it succeeded, and checks on the way that a failed open
// does not leave the object open.
int OpenErrorNumber(const char* path, FileSystem& files = HostFileSystem()) {
    DictionaryFile file(files);
    try {
        file.open(path);
    } catch (const DictionaryIoError& error) {
        EXPECT_FALSE(file.isOpen());
        return error.number();
    }
    return 0;
}

TEST(DictionaryFileErrors, OpenFailuresCarryTheirNumbers) {
    test::TempDir dir;
    dir.write("plain", "x");
    ::mkdir("woerter.txt", 0755);
    // Compared again at the end: no failed open may leave a descriptor behind.
    const int before = test::OpenDescriptorCount();
    EXPECT_EQ(OpenErrorNumber("missing.txt"), 2);
    // "plain" is a file, so a path that goes through it fails differently from a missing file.
    EXPECT_EQ(OpenErrorNumber("plain/woerter.txt"), 3);
    EXPECT_EQ(OpenErrorNumber("woerter.txt"), 5);  // a directory
    // Host errors without a number in the table are moved up by 1000: Linux's EIO is 5 and becomes
    // 1005, apart from the 5 for refused access.
    for (const auto& [host, number] :
         {std::pair{EACCES, 5}, {EMFILE, 4}, {ENFILE, 4}, {EIO, 1005}}) {
        test::FaultFileSystem files;
        files.openErrno = host;
        EXPECT_EQ(OpenErrorNumber("plain", files), number);
    }
    EXPECT_EQ(test::OpenDescriptorCount(), before);
}

TEST(DictionaryFileErrors, AFifoIsRefusedAtOnceInsteadOfBlocking) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo("woerter.txt", 0600), 0);
    // Without a writer, an open that waited for one would never come back.
    EXPECT_EQ(OpenErrorNumber("woerter.txt"), 5);
}

TEST(DictionaryFileErrors, AnExclusiveLockOfAnotherProcessFailsTheOpenWith32) {
    test::TempDir dir;
    dir.write("woerter.txt", "a|b\r\n");
    // The pipe lets the child report that it has its lock; without it the parent might open the
    // file first and find it free.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child reports only after flock returns, then sleeps so that the lock stays held. It must
    // never run on into the rest of the test, which belongs to the parent.
    if (writer == 0) {
        const int fd = ::open("woerter.txt", O_RDWR);
        ::flock(fd, LOCK_EX);
        ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    // Blocks until the child's byte arrives.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Only stored here and checked further down, so that the child is killed and reaped before a
    // check can fail. Waiting for it also makes sure its lock is gone before the list is read
    // again.
    const int number = OpenErrorNumber("woerter.txt");
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(number, 32);
    EXPECT_EQ(DictionaryIoMessage(number), "E/A-Fehler 32");
    EXPECT_EQ(ReadAll("woerter.txt", 16), Lines{"a|b"});  // free again once the writer is gone
}

TEST(DictionaryFileErrors, TheReaderHoldsASharedLockWhileOpen) {
    test::TempDir dir;
    dir.write("woerter.txt", "a|b\r\n");
    DictionaryFile file;
    file.open("woerter.txt");
    // flock locks belong to the open file description, so a second open in the same process
    // conflicts just as another process would.
    const int other = ::open("woerter.txt", O_RDONLY);
    // LOCK_NB makes the refused lock return at once; without it the test would wait for itself for
    // ever.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);  // other readers are welcome
    file.close();
    // This descriptor still has its shared lock from above; turning it into an exclusive one works
    // only when nobody else holds a lock.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

TEST(DictionaryFileErrors, AFailingReadThrowsItsNumberAndTheDestructorReleases) {
    test::TempDir dir;
    dir.write("woerter.txt", "aa|1\r\nbb|2\r\ncc|3\r\n");
    struct Case {
        std::size_t blockSize;
        int failingRead;
        Lines before;
    };
    // Each line takes 6 bytes with its CR LF, so blocks of 6 deliver one line a read and the
    // fourth read meets the end. With blocks of 5 the first read gives "aa|1" and the CR, and
    // whether an LF belongs to it is known only after the second, which fails.
    const Case cases[] = {
        {6, 1, {}},
        {6, 2, {"aa|1"}},
        {5, 2, {}},  // the first block ends on the CR; the line waits for the next byte
        {6, 3, {"aa|1", "bb|2"}},
        {6, 4, {"aa|1", "bb|2", "cc|3"}},  // the read that would find the end
    };
    for (const Case& c : cases) {
        test::FaultFileSystem files;
        files.failReadNumber = c.failingRead;
        // Declared outside the try block, so the lines delivered before the error can still be
        // compared.
        Lines lines;
        try {
            // Lives inside the try block and is never closed by hand: its destructor runs while
            // the exception leaves the block, so the check for released files below is about the
            // destructor.
            DictionaryFile file(files, c.blockSize);
            file.open("woerter.txt");
            while (!file.atEnd()) {
                ForEachLine(file.readLines(),
                            [&](std::string_view line) { lines.emplace_back(line); });
            }
            ADD_FAILURE() << "the read error was lost";
        } catch (const DictionaryIoError& error) {
            EXPECT_EQ(error.number(), 1000 + EIO);
            EXPECT_EQ(Text(error.what()), "E/A-Fehler " + std::to_string(1000 + EIO));
        }
        EXPECT_EQ(lines, c.before) << "block " << c.blockSize << ", read " << c.failingRead;
        EXPECT_TRUE(files.allReleased());
    }
}

// The files of /proc report the size 0 and hold more; that is no list written to while read.
TEST(DictionaryFileErrors, AFileThatTellsNoSizeIsNamedSoNotTakenForAChangedList) {
    for (const char* path : {"/proc/self/status", "/proc/self/cmdline"}) {
        try {
            ReadAll(path, 4096);
            ADD_FAILURE() << "no error for " << path;
        } catch (const DictionaryIoError& error) {
            EXPECT_EQ(error.number(), kSizeUnknown) << path;
        }
    }
    // An empty list written to after the open is a list that changed.
    test::TempDir dir;
    dir.write("woerter.txt", "");
    // An old time of change makes the later write show in the time stamp, however coarse the file
    // system's clock is.
    const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "woerter.txt", longAgo, 0), 0);
    DictionaryFile file(HostFileSystem(), 4096);
    file.open("woerter.txt");
    dir.write("woerter.txt", "a|b\r\n");
    try {
        while (!file.atEnd()) (void)file.readLines();
        ADD_FAILURE() << "the change went unnoticed";
    } catch (const DictionaryIoError& error) {
        // The same number as for a list locked by a writer, 32.
        EXPECT_EQ(error.number(), kSharingViolation);
    }
}

TEST(DictionaryFileErrors, AFailingCloseThrowsButReleasesTheFile) {
    test::TempDir dir;
    dir.write("woerter.txt", "a|b\r\n");
    test::FaultFileSystem files;
    // Only the close fails, so opening and reading go through as usual.
    files.closeErrno = EIO;
    DictionaryFile file(files);
    file.open("woerter.txt");
    while (!file.atEnd()) (void)file.readLines();
    try {
        file.close();
        FAIL() << "the close error was lost";
    } catch (const DictionaryIoError& error) {
        EXPECT_EQ(error.number(), 1000 + EIO);
    }
    // Checked while the object still exists, so it is close itself, not the destructor, that let
    // go of the file despite the error.
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(files.allReleased());
}

}  // namespace
}  // namespace wb
