#include "search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fault_file_system.h"
#include "temp_dir.h"

namespace wb {
namespace {

using namespace std::string_literals;
using Results = std::vector<std::string>;

constexpr SearchOptions Options(bool accents, bool caseSensitive, bool whole) {
    return SearchOptions{accents, caseSensitive, whole};
}
constexpr SearchOptions kDefault = Options(true, true, false);

Results Search(const Text& query, const SearchOptions& options,
               const DictionarySource& source = {}) {
    Results results;
    SearchDictionary(query, options, [&](const ResultLine& line) { results.push_back(line); },
                     source);
    return results;
}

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
    test::TempDir dir;
    dir.write("woerter.txt", c.file);
    EXPECT_EQ(Search(c.query, c.options), c.results);
    EXPECT_EQ(Search(c.query, c.options, {.blockSize = 3}), c.results) << "small blocks";
}

const std::string kApples = "\xC4pfel|apples\r\n\xE4pfel|apples\r\nApfel|apple\r\n";  // Äpfel, äpfel

INSTANTIATE_TEST_SUITE_P(
    Modes, SearchCases,
    ::testing::Values(
        SearchCase{"SubstringDefault", "Haus|house\r\nMaus|mouse\r\n", "aus", kDefault,
                   {"house : Haus", "mouse : Maus"}},
        SearchCase{"WholeCaseBlindShowsLoweredFields", "Haus|house\r\n", "HAUS",
                   Options(true, false, true), {"house : haus"}},
        SearchCase{"WholeExact", "Haus|house\r\n", "Haus", Options(true, true, true),
                   {"house : Haus"}},
        SearchCase{"WholeExactRespectsCase", "Haus|house\r\n", "haus", Options(true, true, true),
                   {}},
        SearchCase{"LineWithoutBar", "Haus\r\n", "aus", kDefault, {"Haus : "}},
        SearchCase{"EmptyQueryOccursNowhere", "a|b\r\n\r\n|\r\n", "", kDefault, {}},
        SearchCase{"EmptyQueryEqualsEmptyFields", "Haus\r\nabc|\r\n\r\na|b\r\n", "",
                   Options(true, true, true), {"Haus : ", " : abc", " : "}},
        SearchCase{"QuerySpansTheSeparator", "xa|by\r\nab\r\n", "a|b", kDefault, {"by : xa"}},
        SearchCase{"BarQuery", "a|b\r\nab\r\n|c\r\n", "|", kDefault, {"b : a", "c : "}},
        SearchCase{"WholeSecondFieldKeepsItsBars", "x|y|z\r\n", "y|z", Options(true, true, true),
                   {"y|z : x"}},
        SearchCase{"WholeFieldIsNotAPrefix", "x|y|z\r\n", "y", Options(true, true, true), {}},
        SearchCase{"LeadingBlankIsKept", "Haus|house\r\n", " Haus", Options(false, false, true),
                   {}},
        SearchCase{"CaseBlindLeavesAccentedCapitals", kApples, "\xC4PFEL",
                   Options(true, false, false), {"apples : \xC4pfel"}},
        SearchCase{"AccentBlindShowsTheFileBytes", kApples, "\xC4pfel",
                   Options(false, true, false), {"apples : \xC4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindLowerCaseAccented", kApples, "\xE4pfel", Options(false, false, false),
                   {"apples : \xE4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindCapitalAccentedQuery", kApples, "\xC4pfel",
                   Options(false, false, false), {"apples : \xE4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindCapitalAccentedLineNeedsNoCapital", kApples, "pfel",
                   Options(false, false, false),
                   {"apples : \xC4pfel", "apples : \xE4pfel", "apple : Apfel"}},
        SearchCase{"BothBlindWholeFoldsTheFieldsKeepingCapitals", kApples, "apples",
                   Options(false, false, true), {"apples : Apfel", "apples : apfel"}},
        SearchCase{"AccentBlindWhole", "\xC9" "cole|school\r\n", "Ecole", Options(false, true, true),
                   {"school : Ecole"}},
        SearchCase{"AccentBlindWholeRespectsCase", "\xC9" "cole|school\r\n", "ecole",
                   Options(false, true, true), {}},
        SearchCase{"CaseBlindWholeLeftField", "Haus|house\r\n", "haus", Options(true, false, true),
                   {"house : haus"}},
        SearchCase{"BothFieldsEqualDeliversOnce", "gleich|gleich\r\n", "gleich",
                   Options(true, true, true), {"gleich : gleich"}},
        SearchCase{"OneLineOfLoneLfs", "a|b\nc|d", "c|d", kDefault, {"b\nc|d : a"}},
        SearchCase{"NothingAfterCtrlZ", "a|x\r\n\x1A" "b|x\r\n", "x", kDefault, {"x : a"}},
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
        EXPECT_EQ(error.number(), 2);
        EXPECT_EQ(error.message(), "Datei nicht gefunden");
    }
    EXPECT_TRUE(results.empty());
}

TEST(Search, EachSearchRereadsTheFile) {
    test::TempDir dir;
    dir.write("woerter.txt", "Haus|house\r\n");
    EXPECT_EQ(Search("Haus", kDefault), Results{"house : Haus"});
    EXPECT_EQ(Search("Haus", kDefault), Results{"house : Haus"});
    dir.write("woerter.txt", "Hausboot|houseboat\r\n");
    EXPECT_EQ(Search("Haus", kDefault), Results{"houseboat : Hausboot"});
}

TEST(Search, LinesBeforeAReadErrorStayDeliveredAndTheFileIsReleased) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\nab|3\r\n");
    test::FaultFileSystem files;
    files.failReadNumber = 2;
    Results results;
    const int before = test::OpenDescriptorCount();
    try {
        SearchDictionary("ab", kDefault, [&](const ResultLine& line) { results.push_back(line); },
                         {.files = &files, .blockSize = 12});
        FAIL() << "no error";
    } catch (const DictionaryIoError& error) {
        EXPECT_EQ(error.number(), 1005);
    }
    EXPECT_EQ(results, (Results{"1 : ab", "2 : ab"}));
    EXPECT_TRUE(files.allReleased());
    EXPECT_EQ(test::OpenDescriptorCount(), before);
}

TEST(Search, AnInterruptedReadIsRetriedNotReported) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\nab|3\r\n");
    for (int interrupted = 1; interrupted <= 4; ++interrupted) {
        test::FaultFileSystem files;
        files.failReadNumber = interrupted;
        files.readErrno = EINTR;
        EXPECT_EQ(Search("ab", kDefault, {.files = &files, .blockSize = 7}),
                  (Results{"1 : ab", "2 : ab", "3 : ab"}))
            << "read " << interrupted;
        EXPECT_TRUE(files.allReleased());
    }
}

TEST(Search, AFailingCloseComesAfterEveryMatch) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\n");
    test::FaultFileSystem files;
    files.closeErrno = EIO;
    Results results;
    EXPECT_THROW(
        SearchDictionary("ab", kDefault, [&](const ResultLine& line) { results.push_back(line); },
                         {.files = &files}),
        DictionaryIoError);
    EXPECT_EQ(results, (Results{"1 : ab", "2 : ab"}));
    EXPECT_TRUE(files.allReleased());
}

TEST(Search, AnErrorFromTheReceiverReleasesTheFile) {
    test::TempDir dir;
    dir.write("woerter.txt", "ab|1\r\nab|2\r\n");
    test::FaultFileSystem files;
    EXPECT_THROW(SearchDictionary("ab", kDefault,
                                  [](const ResultLine&) { throw std::runtime_error("stop"); },
                                  {.files = &files}),
                 std::runtime_error);
    EXPECT_TRUE(files.allReleased());
}

}  // namespace
}  // namespace wb
