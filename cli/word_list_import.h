#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text.h"

namespace wb {

// What an import did, for the summary and the warnings.
struct ImportCounts {
    std::size_t sourceLines = 0;
    std::size_t linesWritten = 0;         // word-list lines produced
    std::size_t charactersReplaced = 0;   // by "?": not in Windows-1252, malformed, or forbidden
    std::size_t linesWithoutSeparator = 0;  // skipped: neither comment, blank nor " :: "
    std::size_t firstLineWithoutSeparator = 0;  // its line number, 0 when none
    std::size_t linesWithUnequalCounts = 0;     // their surplus alternatives were skipped
    std::size_t firstLineWithUnequalCounts = 0;
    std::size_t emptyPairsSkipped = 0;  // both alternatives empty
};

// Turns the lines of Debian's German-English list (trans-de-en: UTF-8, "German :: English",
// alternatives separated by " | ") into word-list lines "German|English" in Windows-1252, each
// ended by CR LF. Feed the source in chunks of any size; the output is appended to `out`.
//
// Per source line (ended by LF; a CR right before the LF, and a UTF-8 byte order mark at the
// start of the file, are dropped):
// - empty lines, lines of blanks and lines starting with "#" are skipped;
// - a line without " :: " is skipped and counted in linesWithoutSeparator;
// - the line is cut at its first " :: "; each side is cut at every " | ", and the i-th German
//   alternative is paired with the i-th English one. When the sides have different numbers of
//   alternatives, only the first pairs (as many as the shorter side has) are written and the
//   line is counted in linesWithUnequalCounts;
// - each alternative loses its leading and trailing blanks (spaces and tabs); a pair whose two
//   alternatives are then empty is skipped, a pair with one empty side is written ("|house");
// - characters Windows-1252 cannot hold and malformed UTF-8 become "?" (wb::Utf8ToCp1252), and
//   so do bytes that would break the word list: "|" in the German alternative (it would move the
//   field separator), CR (it ends a word-list line) and Ctrl-Z (it ends the word list's data)
//   on either side. A "|" in the English alternative stays: it belongs to the right part.
//   Every replacement is counted in charactersReplaced.
class WordListConverter {
public:
    void feed(std::string_view bytes, Text& out);
    // Converts a last line that lacks its LF.
    void finish(Text& out);

    const ImportCounts& counts() const { return counts_; }

    // Converts one source line, given without its LF.
    void convertLine(std::string_view line, Text& out);

private:
    void appendAlternative(std::string_view alternative, bool german, Text& out);

    ImportCounts counts_;
    Text pending_;  // the start of a line whose LF has not come yet
    std::vector<std::string_view> german_;
    std::vector<std::string_view> english_;
};

}  // namespace wb
