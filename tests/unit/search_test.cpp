/*
 * Tests whole search passes, from opening woerter.txt in the current folder to the last call on
 * the receiver. Tables of small word lists fix which lines match and how they are shown, with the
 * right field first. Further tests make a chosen read or the close fail, change the list between
 * reads, or let the receiver throw or stop, and then check the lines delivered, the error that
 * leaves and the release of the file. Small block sizes tie the number of a read to the lines it
 * brings, so changing a sample's length can shift the expected results.
 */
#include "search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "collecting_receiver.h"
#include "fault_file_system.h"
#include "memory_file_system.h"
#include "temp_dir.h"

namespace wb {
namespace {

using namespace std::string_literals;
using Results = std::vector<std::string>;

// True for the first two means that accents or case count, so false makes the search more
// tolerant. True for the third compares the query with whole fields instead of looking for it
// inside the line.
constexpr SearchOptions Options(bool accents, bool caseSensitive, bool whole) {
    return SearchOptions{accents, caseSensitive, whole};
}
constexpr SearchOptions kDefault = Options(true, true, false);

// An error passes straight through and takes the collected lines with it. Tests that need the
// lines delivered before an error keep a receiver of their own.
Results Search(const Text& query, const SearchOptions& options) {
    test::CollectingReceiver receiver;
    SearchDictionary(query, options, receiver);
    return receiver.lines;
}

// The caller's `file` decides the block size and the file system; the rest is as above.
Results Search(const Text& query, const SearchOptions& options, DictionaryFile& file) {
    test::CollectingReceiver receiver;
    SearchDictionary(query, options, receiver, file);
    return receiver.lines;
}

// One word list, one query and the lines expected, each as "right : left" and in file order.
struct SearchCase {
    const char* name;
    std::string file;
    std::string query;
    SearchOptions options;
    Results results;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class SearchCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchCases, DeliversTheMatchingLinesInFileOrder) {
    const SearchCase& c = GetParam();
    // The folder must exist before the search, which opens the list by its bare name in the
    // current folder.
    test::TempDir dir;
    dir.write("woerter.txt", c.file);
    EXPECT_EQ(Search(c.query, c.options), c.results);
    // In blocks of 3 bytes the lines are cut across several reads, and the result must not depend
    // on that.
    DictionaryFile smallBlocks(HostFileSystem(), 3);
    EXPECT_EQ(Search(c.query, c.options, smallBlocks), c.results) << "small blocks";
}

const std::string kApples =
    "\xC4pfel|apples\r\n\xE4pfel|apples\r\nApfel|apple\r\n";  // Äpfel, äpfel

// Whole-field searches that ignore case or accents deliver the folded fields; substring searches
// deliver the file's bytes. With both ignored, \xC4pfel in the list folds to Apfel, keeping its
// capital, while Apfel folds to apfel. The query \xC4pfel folds to apfel, so it finds the second
// and third lines of kApples but not the first. Literals such as "\xC9" "cole" are split because
// the c would otherwise be read as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Modes, SearchCases,
    ::testing::Values(
        SearchCase{"SubstringDefault",
                   "Haus|house\r\nMaus|mouse\r\n",
                   "aus",
                   kDefault,
                   {"house : Haus", "mouse : Maus"}},
        SearchCase{"WholeCaseBlindShowsLoweredFields",
                   "Haus|house\r\n",
                   "HAUS",
                   Options(true, false, true),
                   {"house : haus"}},
        SearchCase{
            "WholeExact", "Haus|house\r\n", "Haus", Options(true, true, true), {"house : Haus"}},
        SearchCase{
            "WholeExactRespectsCase", "Haus|house\r\n", "haus", Options(true, true, true), {}},
        SearchCase{"LineWithoutBar", "Haus\r\n", "aus", kDefault, {"Haus : "}},
        SearchCase{"EmptyQueryOccursNowhere", "a|b\r\n\r\n|\r\n", "", kDefault, {}},
        SearchCase{"EmptyQueryEqualsEmptyFields",
                   "Haus\r\nabc|\r\n\r\na|b\r\n",
                   "",
                   Options(true, true, true),
                   {"Haus : ", " : abc", " : "}},
        SearchCase{"QuerySpansTheSeparator", "xa|by\r\nab\r\n", "a|b", kDefault, {"by : xa"}},
        SearchCase{"BarQuery", "a|b\r\nab\r\n|c\r\n", "|", kDefault, {"b : a", "c : "}},
        SearchCase{"WholeSecondFieldKeepsItsBars",
                   "x|y|z\r\n",
                   "y|z",
                   Options(true, true, true),
                   {"y|z : x"}},
        SearchCase{"WholeFieldIsNotAPrefix", "x|y|z\r\n", "y", Options(true, true, true), {}},
        SearchCase{
            "LeadingBlankIsKept", "Haus|house\r\n", " Haus", Options(false, false, true), {}},
        SearchCase{"CaseBlindLeavesAccentedCapitals",
                   kApples,
                   "\xC4PFEL",
                   Options(true, false, false),
                   {"apples : \xC4pfel"}},
        SearchCase{"AccentBlindShowsTheFileBytes",
                   kApples,
                   "\xC4pfel",
                   Options(false, true, false),
                   {"apples : \xC4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindLowerCaseAccented",
                   kApples,
                   "\xE4pfel",
                   Options(false, false, false),
                   {"apples : \xE4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindCapitalAccentedQuery",
                   kApples,
                   "\xC4pfel",
                   Options(false, false, false),
                   {"apples : \xE4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindCapitalAccentedLineNeedsNoCapital",
                   kApples,
                   "pfel",
                   Options(false, false, false),
                   {"apples : \xC4pfel", "apples : \xE4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindWholeFoldsTheFieldsKeepingCapitals",
                   kApples,
                   "apples",
                   Options(false, false, true),
                   {"apples : Apfel", "apples : apfel"}},
        SearchCase{"AccentBlindWhole",
                   "\xC9"
                   "cole|school\r\n",
                   "Ecole",
                   Options(false, true, true),
                   {"school : Ecole"}},
        SearchCase{"AccentBlindWholeRespectsCase",
                   "\xC9"
                   "cole|school\r\n",
                   "ecole",
                   Options(false, true, true),
                   {}},
        SearchCase{"CaseBlindWholeLeftField",
                   "Haus|house\r\n",
                   "haus",
                   Options(true, false, true),
                   {"house : haus"}},
        SearchCase{"BothFieldsEqualDeliversOnce",
                   "gleich|gleich\r\n",
                   "gleich",
                   Options(true, true, true),
                   {"gleich : gleich"}},
        SearchCase{"OneLineOfLoneLfs", "a|b\nc|d", "c|d", kDefault, {"b\nc|d : a"}},
        SearchCase{"NothingAfterCtrlZ",
                   "a|x\r\n\x1A"
                   "b|x\r\n",
                   "x",
                   kDefault,
                   {"x : a"}},
        SearchCase{"QueryWithCrNeverMatches", "a\r\nb\r\n", "a\rb", kDefault, {}},
        SearchCase{"NulBytes", "a\0b|c\0d\r\n"s, "b|c\0"s, kDefault, {"c\0d : a\0b"s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Search, AMissingFileFailsWith2AndDeliversNothing) {
    test::TempDir dir;
    Results results;
    try {
        results = Search("x", kDefault);
        FAIL() << "no error";
    } catch (const DictionaryIoError& error) {
        // A missing list has a number and a text of its own, where a failed read gives
        // "E/A-Fehler" with its number.
        EXPECT_EQ(error.number(), 2);
        EXPECT_EQ(Text(error.what()), "Datei nicht gefunden");
    }
    EXPECT_TRUE(results.empty());
}

TEST(Search, EachSearchRereadsTheFile) {
    test::TempDir dir;
    dir.write("woerter.txt", "Haus|house\r\n");
    EXPECT_EQ(Search("Haus", kDefault), Results{"house : Haus"});
    EXPECT_EQ(Search("Haus", kDefault), Results{"house : Haus"});
    // The new content has another word, so a result kept from the searches before would show up
    // here.
    dir.write("woerter.txt", "Hausboot|houseboat\r\n");
    EXPECT_EQ(Search("Haus", kDefault), Results{"houseboat : Hausboot"});
}

TEST(Search, LinesBeforeAReadErrorStayDeliveredAndTheFileIsReleased) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\nab|3\r\n");
    test::FaultFileSystem files;
    // Each line is 6 bytes long, so the first read of 12 brings two whole lines, and the second,
    // which would bring the third, fails.
    files.failReadNumber = 2;
    test::CollectingReceiver receiver;
    const int before = test::OpenDescriptorCount();
    // Alive after the search: the search itself releases the file, not the reader's end.
    DictionaryFile file(files, 12);
    try {
        SearchDictionary("ab", kDefault, receiver, file);
        FAIL() << "no error";
    } catch (const DictionaryIoError& error) {
        EXPECT_EQ(error.number(), 1005);
    }
    EXPECT_EQ(receiver.lines, (Results{"1 : ab", "2 : ab"}));
    EXPECT_TRUE(files.allReleased());
    EXPECT_EQ(test::OpenDescriptorCount(), before);
}

TEST(Search, AnInterruptedReadIsRetriedNotReported) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\nab|3\r\n");
    // Full blocks of 7 bytes split the 18 bytes into 7, 7 and 4, and a fourth read finds the end.
    // The loop therefore interrupts the reads that bring data as well as the one that brings none.
    for (int interrupted = 1; interrupted <= 4; ++interrupted) {
        test::FaultFileSystem files;
        files.failReadNumber = interrupted;
        files.readErrno = EINTR;
        DictionaryFile file(files, 7);
        EXPECT_EQ(Search("ab", kDefault, file), (Results{"1 : ab", "2 : ab", "3 : ab"}))
            << "read " << interrupted;
        EXPECT_TRUE(files.allReleased());
    }
}

TEST(Search, AFailingCloseComesAfterEveryMatch) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\n");
    test::FaultFileSystem files;
    // The close comes after the reading, so both lines are out when it fails. The error must still
    // reach the caller, and the file counts as released although the close reported a failure.
    files.closeErrno = EIO;
    test::CollectingReceiver receiver;
    DictionaryFile file(files);
    EXPECT_THROW(SearchDictionary("ab", kDefault, receiver, file), DictionaryIoError);
    EXPECT_EQ(receiver.lines, (Results{"1 : ab", "2 : ab"}));
    EXPECT_TRUE(files.allReleased());
}

TEST(Search, AnErrorFromTheReceiverReleasesTheFile) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\n");
    test::FaultFileSystem files;
    // Throws on the first match, while the file is still open. The exception is not a
    // DictionaryIoError and has to arrive with its own type.
    class Throwing final : public ResultReceiver {
        Next matched(const DictionaryEntry&) override { throw std::runtime_error("stop"); }
    } receiver;
    DictionaryFile file(files);
    EXPECT_THROW(SearchDictionary("ab", kDefault, receiver, file), std::runtime_error);
    EXPECT_TRUE(files.allReleased());
}

// Notes what a search hands a receiver that holds lines back; throws on the line `throwOn`.
class RecordingReceiver final : public ResultReceiver {
public:
    // Without an argument the receiver does not throw.
    explicit RecordingReceiver(const char* throwOn = nullptr) : throwOn_(throwOn) {}
    Next matched(const DictionaryEntry& found) override {
        const ResultLine line = ResultLineOf(found);
        // The check comes before the line is recorded, so the line that throws is missing from
        // `events`. The comparison is by content, not by pointer.
        if (throwOn_ != nullptr && line == throwOn_) throw std::runtime_error("receiver failed");
        events.push_back("add " + line);
        return Next::Continue;
    }
    void finish() override { events.push_back("finish"); }
    // Lines and finish() share one list, so comparing it shows their order and how often finish()
    // was called.
    Results events;

private:
    const char* throwOn_;
};

// One way for a search to end, with the calls the receiver must have got by then and the error
// that must leave.
struct FinishCase {
    const char* name;
    const char* file;  // nullptr: no word list at all
    // Reads are counted from 1, so 0 lets them all succeed.
    int failReadNumber;
    const char* throwOn;
    Results events;
    const char* error;  // what() of the error that leaves the search, nullptr for none
};

void PrintTo(const FinishCase& c, std::ostream* out) { *out << c.name; }

class FinishedOnEveryWayOut : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishedOnEveryWayOut, FinishesOnceAfterTheLinesItGot) {
    const FinishCase& c = GetParam();
    test::TempDir dir;
    // Without a list the opening itself fails, and the receiver must still get its finish().
    if (c.file != nullptr) dir.write("woerter.txt", c.file);
    test::FaultFileSystem files;
    files.failReadNumber = c.failReadNumber;
    RecordingReceiver receiver(c.throwOn);
    DictionaryFile file(files, 12);
    std::string error;
    try {
        SearchDictionary("ab", kDefault, receiver, file);
    } catch (const std::exception& e) {
        // Catches read errors and receiver errors alike; `error` stays empty when nothing was
        // thrown, which the check below equates with nullptr.
        error = e.what();
    }
    // Comparing the whole list rules out a second finish(), a line after it and a finish() left
    // out.
    EXPECT_EQ(receiver.events, c.events);
    EXPECT_EQ(error, c.error == nullptr ? "" : c.error);
    EXPECT_TRUE(files.allReleased());
}

// In "ReadError" the second block fails, so the two lines of the first are followed by finish().
// In "ReceiverError" the throw on the second line ends the pass: the third is not offered, but
// finish() still comes.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishedOnEveryWayOut,
    ::testing::Values(FinishCase{"EndOfList",
                                 "ab|1\r\nx|y\r\nab|2\r\n",
                                 0,
                                 nullptr,
                                 {"add 1 : ab", "add 2 : ab", "finish"},
                                 nullptr},
                      FinishCase{"NothingFound", "x|y\r\n", 0, nullptr, {"finish"}, nullptr},
                      FinishCase{"NoList", nullptr, 0, nullptr, {"finish"}, "Datei nicht gefunden"},
                      FinishCase{"ReadError",
                                 "ab|1\r\nab|2\r\nab|3\r\n",
                                 2,
                                 nullptr,
                                 {"add 1 : ab", "add 2 : ab", "finish"},
                                 "E/A-Fehler 1005"},
                      FinishCase{"ReceiverError",
                                 "ab|1\r\nab|2\r\nab|3\r\n",
                                 0,
                                 "2 : ab",
                                 {"add 1 : ab", "finish"},
                                 "receiver failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A receiver that answers Stop ends the pass after that line as the end of the list does: no
// further line is delivered or read, the file is released and finish() called once. With blocks
// of 12 bytes each read returns two lines; a read past those the delivered lines need fails.
struct StopCase {
    const char* name;
    std::string file;
    Text query;
    SearchOptions options;
    // Counts delivered lines from 1: with 2, the second line is the last one accepted.
    std::size_t stopAfter;
    Results results;
    // How many reads the lines up to the stop need; the read after them is set to fail.
    int reads;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StoppedByTheReceiver : public ::testing::TestWithParam<StopCase> {};

// Four lines of 6 bytes, which blocks of 12 split into two reads of two lines each.
const std::string kFourLines = "ab|1\r\nab|2\r\nab|3\r\nab|4\r\n";

TEST_P(StoppedByTheReceiver, DeliversAndReadsNothingAfterTheLineThatStopped) {
    const StopCase& c = GetParam();
    test::TempDir dir;
    dir.write("woerter.txt", c.file);
    test::FaultFileSystem files;
    // One read too many would end the search with an error, so it shows up as an exception and not
    // only in the count below.
    files.failReadNumber = c.reads + 1;
    test::CollectingReceiver receiver(c.stopAfter);
    DictionaryFile file(files, 12);
    EXPECT_NO_THROW(SearchDictionary(c.query, c.options, receiver, file));
    EXPECT_EQ(receiver.lines, c.results);
    EXPECT_EQ(receiver.finished, 1);
    EXPECT_EQ(files.reads, c.reads);
    EXPECT_TRUE(files.allReleased());
}

// Stopping at the second line needs one read, at the third two. With the empty query, "ab|"
// matches through its empty right field and "|b_" through its empty left one, so the stop holds
// back lines that would match.
INSTANTIATE_TEST_SUITE_P(
    Lines, StoppedByTheReceiver,
    ::testing::Values(
        StopCase{"FirstLineOfABlock", kFourLines, "ab", kDefault, 1, {"1 : ab"}, 1},
        StopCase{"LastLineOfABlock", kFourLines, "ab", kDefault, 2, {"1 : ab", "2 : ab"}, 1},
        StopCase{
            "InTheSecondBlock", kFourLines, "ab", kDefault, 3, {"1 : ab", "2 : ab", "3 : ab"}, 2},
        StopCase{"WholeFields", kFourLines, "AB", Options(true, false, true), 1, {"1 : ab"}, 1},
        StopCase{"EmptyQueryWholeFields",
                 "ab|\r\n|b_\r\nab|\r\n",
                 "",
                 Options(true, true, true),
                 1,
                 {" : ab"},
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A receiver whose finish() fails as well: the read error that ended the search still leaves
// it, not the receiver's failure, which would hide why the search stopped.
TEST(Search, AReadErrorOutlivesAFailingFinish) {
    class FailingFinish final : public ResultReceiver {
    public:
        Next matched(const DictionaryEntry&) override { return Next::Continue; }
        // Throws after a complete pass as well as after a failed one, so both halves of the test
        // can use this receiver.
        void finish() override { throw std::runtime_error("finish failed"); }
    };
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\nab|3\r\n");
    test::FaultFileSystem files;
    // The first 12 bytes bring two lines and then the read fails, so finish() throws while a read
    // error is already on its way out.
    files.failReadNumber = 2;
    FailingFinish receiver;
    DictionaryFile file(files, 12);
    try {
        SearchDictionary("ab", kDefault, receiver, file);
        FAIL() << "no error";
    } catch (const DictionaryIoError& error) {
        EXPECT_EQ(error.number(), 1005);
    } catch (const std::exception& other) {
        // Reached when the failure of finish() has replaced the read error. The handler for
        // DictionaryIoError must stand first, because this one would catch that type as well.
        FAIL() << "the read error was lost for: " << other.what();
    }
    EXPECT_TRUE(files.allReleased());
    // Without a read error, finish()'s own failure is what leaves.
    files.failReadNumber = 0;
    // The fault is now switched off, so the pass reaches the end of the list and finish() is the
    // only thing that fails.
    DictionaryFile wholeBlocks(files);
    EXPECT_THROW(SearchDictionary("ab", kDefault, receiver, wholeBlocks), std::runtime_error);
}

// A list changed by a writer that ignores the shared lock, before the n-th read of a pass. With
// blocks of 6 bytes the reads return "aa|1" CR LF, "bb|2" CR LF, "cc|3" and then nothing.
const std::string kThreeLines = "aa|1\r\nbb|2\r\ncc|3";
// What a pass over the unchanged list delivers. The last line has no line end and counts only once
// the end of the data is found.
const Results kAllThree{"1 : aa", "2 : bb", "3 : cc"};

// What a pass delivered and how it ended; an error of 0 stands for a pass that ended normally.
struct Outcome {
    Results results;
    int error = 0;
};

// EXPECT_EQ needs this to compare two outcomes; both the lines and the error number have to agree.
bool operator==(const Outcome& a, const Outcome& b) {
    return a.results == b.results && a.error == b.error;
}

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << ::testing::PrintToString(outcome.results) << ", error " << outcome.error;
}

// Searches for "|", which stands in each line of the sample, so the results show how far the pass
// got. It takes any file system, so the tests in memory and on disk share it.
Outcome SearchEveryLine(FileSystem& files) {
    Outcome outcome;
    // Declared outside the try block, so the lines delivered before an error are still there
    // afterwards.
    test::CollectingReceiver receiver;
    DictionaryFile file(files, 6);
    try {
        SearchDictionary("|", kDefault, receiver, file);
    } catch (const DictionaryIoError& error) {
        outcome.error = error.number();
        // Checks that the text ends in the same number that the error carries.
        EXPECT_EQ(Text(error.what()), "E/A-Fehler " + std::to_string(error.number()));
    }
    outcome.results = receiver.lines;
    return outcome;
}

struct MemoryChange {
    const char* name;
    // Counted from 1; the change happens just before this read, so the reads before it still saw
    // kThreeLines.
    int beforeRead;
    std::string content;  // what the file holds from then on
    // False keeps the old time, so that only the size can give the change away.
    bool newModificationTime;
    Outcome outcome;
};

void PrintTo(const MemoryChange& c, std::ostream* out) { *out << c.name; }

class ListChangedInMemory : public ::testing::TestWithParam<MemoryChange> {};

TEST_P(ListChangedInMemory, EndsThePassWith32AfterTheLinesReadBefore) {
    const MemoryChange& c = GetParam();
    test::MemoryFileSystem files;
    files.content = kThreeLines;
    files.blockSize = 6;
    // An arbitrary fixed time, so the test does not depend on the clock.
    files.modified = {1'000'000, 5};
    files.beforeRead = [&](int read) {
        // Acts before one read only; the others pass through unchanged.
        if (read != c.beforeRead) return;
        files.content = c.content;
        // A single nanosecond must be enough, so a comparison of whole seconds would fail these
        // cases.
        if (c.newModificationTime) files.modified.tv_nsec += 1;
    };
    EXPECT_EQ(SearchEveryLine(files), c.outcome);
    // The file has to be closed after an error 32 just as after a complete pass.
    EXPECT_FALSE(files.isOpen);
}

// Before read 3 the pass has 12 bytes, more than the 8 that are left, so the size gives the cut
// away. Before read 4 it has all 16 and holds "cc|3" back, since no line end followed it; with the
// file emptied, that end is not confirmed and the line is not delivered. "UnchangedContent" shows
// that the same bytes under the same time raise no error.
INSTANTIATE_TEST_SUITE_P(
    Changes, ListChangedInMemory,
    ::testing::Values(
        // The size alone tells: the modification time stays.
        MemoryChange{
            "CutBelowWhatWasRead", 3, kThreeLines.substr(0, 8), false, {{"1 : aa", "2 : bb"}, 32}},
        MemoryChange{
            "EmptiedBeforeTheReadThatFindsTheEnd", 4, "", false, {{"1 : aa", "2 : bb"}, 32}},
        // The modification time alone tells: the size stays or grows.
        MemoryChange{"OverwrittenInPlace", 2, "xx|7\r\nyy|8\r\nzz|9", true, {{"1 : aa"}, 32}},
        MemoryChange{"CutInsideALine", 2, kThreeLines.substr(0, 8), true, {{"1 : aa"}, 32}},
        MemoryChange{"RewrittenLonger", 2, "aa|1\r\nbb|2 and more\r\ncc|3", true, {{"1 : aa"}, 32}},
        MemoryChange{"UnchangedContent", 2, kThreeLines, false, {kAllThree, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same with a real file, changed through the host's file functions between two reads.
struct FileChange {
    const char* name;
    // Runs inside the pass, in the folder of the test, so it can use the bare file name.
    std::function<void()> change;
    Outcome outcome;
};

void PrintTo(const FileChange& c, std::ostream* out) { *out << c.name; }

// Writes into the existing file instead of replacing it, so a descriptor that is already open sees
// the change. With flags 0 the bytes go over the old ones from the start; O_TRUNC empties the file
// first.
void WriteInPlace(const std::string& bytes, int flags) {
    const int fd = ::open("woerter.txt", O_WRONLY | flags);
    ASSERT_GE(fd, 0);
    // A short write counts as a failure here, because the case would then test other content than
    // it names.
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

class ListChangedOnDisk : public ::testing::TestWithParam<FileChange> {};

TEST_P(ListChangedOnDisk, EndsThePassWith32UnlessTheOpenFileStaysAsItWas) {
    const FileChange& c = GetParam();
    test::TempDir dir;
    dir.write("woerter.txt", kThreeLines);
    // An hour ago, so that any write now moves the modification time, however coarse the clock.
    const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "woerter.txt", hourAgo, 0), 0);
    test::FaultFileSystem files;
    files.beforeRead = [&](int read) {
        // By the second read the pass has the first 6 bytes, which is why the cases that fail
        // still deliver "1 : aa".
        if (read == 2) c.change();
    };
    EXPECT_EQ(SearchEveryLine(files), c.outcome);
    EXPECT_TRUE(files.allReleased());
}

// The first four cases alter the open file itself; "OverwrittenInPlace" keeps its 16 bytes, so
// only the time can tell. After a rename over it or an unlink, the open descriptor still refers to
// the old file with its old bytes, so the pass ends normally with three lines. A check that looked
// at the name instead of the descriptor would reject these two.
INSTANTIATE_TEST_SUITE_P(
    Changes, ListChangedOnDisk,
    ::testing::Values(
        FileChange{"Emptied", [] { ASSERT_EQ(::truncate("woerter.txt", 0), 0); }, {{"1 : aa"}, 32}},
        FileChange{
            "CutInsideALine", [] { ASSERT_EQ(::truncate("woerter.txt", 8), 0); }, {{"1 : aa"}, 32}},
        FileChange{"OverwrittenInPlace",
                   [] { WriteInPlace("xx|7\r\nyy|8\r\nzz|9", 0); },
                   {{"1 : aa"}, 32}},
        FileChange{"CopiedOver", [] { WriteInPlace("other|list\r\n", O_TRUNC); }, {{"1 : aa"}, 32}},
        FileChange{"RenamedOver",
                   [] {
                       // The new list is written in full under another name first; rename() then
                       // switches the name in one step, leaving the old file to those who have it
                       // open. O_EXCL makes the open fail if new.txt already exists.
                       const int fd = ::open("new.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
                       ASSERT_GE(fd, 0);
                       ASSERT_EQ(::write(fd, "new|list\r\n", 10), 10);
                       ::close(fd);
                       ASSERT_EQ(std::rename("new.txt", "woerter.txt"), 0);
                   },
                   {kAllThree, 0}},
        FileChange{"Unlinked", [] { ASSERT_EQ(::unlink("woerter.txt"), 0); }, {kAllThree, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wb
