#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "text.h"

namespace wb {

// What the reader skipped, for the warnings.
struct TransListCounts {
    std::size_t sourceLines = 0;
    std::size_t dataLines = 0;                  // neither comment nor blank
    std::size_t linesWithoutSeparator = 0;      // neither comment, blank nor " :: "
    std::size_t firstLineWithoutSeparator = 0;  // its line number, 0 when none
    std::size_t linesWithUnequalCounts = 0;     // a pair sink got none of their surplus
    std::size_t firstLineWithUnequalCounts = 0;
};

// One German sub-entry with the English one it translates, as UTF-8 from the source, blanks
// around them dropped; one of the two may be empty.
struct SubEntryPair {
    std::size_t lineNumber;
    std::string_view german;
    std::string_view english;
};

// A line's two sides, each cut into its sub-entries, blanks around them dropped; the views
// last until the reader reads the next line.
struct TransListLine {
    std::size_t lineNumber;
    std::span<const std::string_view> german;
    std::span<const std::string_view> english;
};

// Reads Debian's German-English list (trans-de-en: UTF-8 lines "German :: English", sub-entries
// separated by " | " on both sides) and hands on its sub-entry pairs, or its lines, in source
// order. Feed the source in chunks of any size.
//
// Per source line (ended by LF; a CR right before the LF, and a UTF-8 byte order mark at the
// start of the file, are dropped):
// - empty lines, lines of blanks and lines starting with "#" are skipped;
// - a line without " :: " is skipped and counted in linesWithoutSeparator;
// - the line is cut at its first " :: "; each side is cut at every " | ". A line sink gets both
//   sides whole. For a pair sink the i-th German sub-entry is paired with the i-th English
//   one; when the sides have different numbers of sub-entries, only the first pairs (as many
//   as the shorter side has) are handed on. Either way such a line is counted in
//   linesWithUnequalCounts;
// - a pair whose two sub-entries are empty is not handed on.
class TransListReader {
public:
    using Sink = std::function<void(const SubEntryPair&)>;
    using LineSink = std::function<void(const TransListLine&)>;

    explicit TransListReader(Sink sink) : sink_(std::move(sink)) {}
    explicit TransListReader(LineSink sink) : lineSink_(std::move(sink)) {}

    void feed(std::string_view bytes);
    // Reads a last line that lacks its LF.
    void finish();

    const TransListCounts& counts() const { return counts_; }

private:
    void readLine(std::string_view line);
    void handOnPairs(std::size_t lineNumber) const;

    Sink sink_;
    LineSink lineSink_;
    TransListCounts counts_;
    Text pending_;  // the start of a line whose LF has not come yet
    std::vector<std::string_view> german_;
    std::vector<std::string_view> english_;
};

}  // namespace wb
