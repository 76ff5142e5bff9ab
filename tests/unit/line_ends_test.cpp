/*
 * Checks how text is cut into lines: a CR ends a line, an LF directly after it belongs to that
 * end, and any other LF is ordinary text. One table of sample runs feeds two parameterized tests:
 * the first walks a run forward with LineAt, the second takes that walk as the truth for
 * LineHolding. The tests after the table pin the position helpers alone, by byte offsets.
 */
#include "line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wb {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Every line of a run, walked from its start.
Lines CutRun(std::string_view run) {
    Lines lines;
    // An empty run gives no lines. In "a\r\nb" the walk stands at 0, then at 3, and stops once
    // `next` is no longer inside the run; a `next` that failed to advance would loop forever.
    for (std::size_t position = 0; position < run.size();) {
        const LineInRun line = LineAt(run, position);
        lines.emplace_back(line.text);
        position = line.next;
    }
    return lines;
}

struct RunCase {
    const char* name;
    std::string run;
    Lines lines;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class LineEnds : public ::testing::TestWithParam<RunCase> {};

TEST_P(LineEnds, CutARunIntoItsLines) { EXPECT_EQ(CutRun(GetParam().run), GetParam().lines); }

// The line that holds a byte is the one a walk from the start gives for it, whichever line
// start the search back begins at.
TEST_P(LineEnds, FindTheLineThatHoldsAByte) {
    const std::string& run = GetParam().run;
    std::vector<std::size_t> starts;
    for (std::size_t position = 0; position < run.size(); position = LineAt(run, position).next)
        starts.push_back(position);
    for (std::size_t at = 0; at < run.size(); ++at) {
        // LineHolding is asked about text bytes only; a CR or the LF of a line end is passed over.
        if (run[at] == kCarriageReturn || IsLineEndLineFeed(run, at)) continue;
        // The owner is the last line that starts at or before the byte. "a|b\r\nc|d" has starts 0
        // and 5, so byte 6 belongs to the line at 5.
        std::size_t owner = 0;
        while (owner + 1 < starts.size() && starts[owner + 1] <= at) ++owner;
        const LineInRun expected = LineAt(run, starts[owner]);
        // A search may begin at the owner itself or at any line start before it, and must reach
        // the same line.
        for (std::size_t from = 0; from <= owner; ++from) {
            const LineInRun found = LineHolding(run, starts[from], at);
            EXPECT_EQ(found.text, expected.text) << "byte " << at << " from line " << from;
            EXPECT_EQ(found.next, expected.next) << "byte " << at << " from line " << from;
        }
    }
}

// In "CrCrLf" the first CR ends "a" and the second ends an empty line, taking the LF with it. The
// NUL sample needs the s suffix, since a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Samples, LineEnds,
    ::testing::Values(RunCase{"CrLf", "a|b\r\nc|d\r\n", {"a|b", "c|d"}},
                      RunCase{"LastLineWithoutEnd", "a|b\r\nc|d", {"a|b", "c|d"}},
                      RunCase{"LoneLfIsText", "a|b\nc|d", {"a|b\nc|d"}},
                      RunCase{"LoneCrEndsALine", "a|b\rc|d", {"a|b", "c|d"}},
                      RunCase{"OnlyTheFirstLfBelongsToTheEnd", "a\r\n\nb", {"a", "\nb"}},
                      RunCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
                      RunCase{"EmptyLineBetween", "a\r\n\r\nb", {"a", "", "b"}},
                      RunCase{"OnlyALineEnd", "\r\n", {""}}, RunCase{"LfFirst", "\nx\r\n", {"\nx"}},
                      RunCase{"NulIsText", "a\0b\rc"s, {"a\0b"s, "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineEnds, AnLfBelongsToTheLineEndOnlyRightAfterItsCr) {
    const std::string text = "\na\n\r\n\n\r";
    // Only byte 4 comes right after a CR, the one at 3. The LF at 0 has no byte before it to look
    // at, and the LF at 5 follows another LF.
    const bool expected[] = {false, false, false, false, true, false, false};
    for (std::size_t at = 0; at < text.size(); ++at)
        EXPECT_EQ(IsLineEndLineFeed(text, at), expected[at]) << "byte " << at;
}

TEST(LineEnds, TheNextLineStartsPastTheLfThatFollowsTheCr) {
    // The second argument is the position of the CR, so the answer is that plus 1, or plus 2 when
    // an LF comes next.
    EXPECT_EQ(AfterLineEnd("a\r\nb", 1), 3u);
    EXPECT_EQ(AfterLineEnd("a\rb", 1), 2u);
    EXPECT_EQ(AfterLineEnd("a\r\r\n", 1), 2u);
    // A CR that ends the text: whatever follows is not known yet.
    EXPECT_EQ(AfterLineEnd("a\r", 1), 2u);
}

TEST(LineEnds, FindCrsOnlyInsideTheRangeAsked) {
    const std::string_view text = "a\rb\rc";
    EXPECT_EQ(FindLineEnd(text, 0), 1u);
    EXPECT_EQ(FindLineEnd(text, 2), 3u);
    EXPECT_EQ(FindLineEnd(text, 4), std::string_view::npos);
    EXPECT_EQ(FindLineEnd(text, text.size()), std::string_view::npos);
    // The end of the range is exclusive: with CRs at 1 and 3, the range 0 to 3 finds the one at 1,
    // and 2 to 3 holds only the "b".
    EXPECT_EQ(FindLastLineEnd(text, 0, text.size()), 3u);
    EXPECT_EQ(FindLastLineEnd(text, 0, 3), 1u);
    EXPECT_EQ(FindLastLineEnd(text, 2, 3), std::string_view::npos);
    EXPECT_EQ(FindLastLineEnd(text, 1, 1), std::string_view::npos);
    EXPECT_EQ(FindLineEnd(std::string_view(), 0), std::string_view::npos);
    EXPECT_EQ(FindLastLineEnd(std::string_view(), 0, 0), std::string_view::npos);
}

}  // namespace
}  // namespace wb
