#pragma once

#include <string_view>

#include "text.h"

namespace wb {

// What a search reads, what it is asked and what it hands back, shared by the searches, the
// line matcher and their callers.

// The word list's name; opened as it stands, so that it is found in the current directory.
inline constexpr const char* kDictionaryFileName = "woerter.txt";

// One line of the word list cut at its first "|". The fields are views into the line, or into
// copies of its fields transformed as a search compares them.
struct DictionaryEntry {
    std::string_view LeftPart;
    std::string_view RightPart;
};

// A line without "|" is all RightPart; every "|" after the first belongs to RightPart.
[[nodiscard]] inline DictionaryEntry splitEntry(std::string_view line) {
    const auto bar = line.find('|');
    if (bar == std::string_view::npos) return {std::string_view(), line};
    return {line.substr(0, bar), line.substr(bar + 1)};
}

struct SearchOptions {
    bool RespectAccents = true;
    bool RespectCase = true;
    bool WholeWordsOnly = false;
};

// RightPart, " : ", LeftPart.
using ResultLine = Text;
// The result line of a matching entry, appended to `out`, or made anew.
inline void AppendResultLine(const DictionaryEntry& found, Text& out) {
    out.append(found.RightPart).append(" : ").append(found.LeftPart);
}
[[nodiscard]] inline ResultLine ResultLineOf(const DictionaryEntry& found) {
    ResultLine line;
    line.reserve(found.RightPart.size() + 3 + found.LeftPart.size());
    AppendResultLine(found, line);
    return line;
}

// Takes the lines a search finds, one call a line, and answers whether the search goes on.
class ResultReceiver {
public:
    enum class Next { Continue, Stop };

    virtual ~ResultReceiver() = default;
    // Called once with each matching line, in file order, as soon as it is found: its two
    // fields as the search shows them (as they stand in the file, or as they were compared in
    // the modes that compare whole fields), of which ResultLineOf makes the result line. The
    // fields are views that stay valid during the call only. Stop ends the search after this
    // line as the end of the list does: nothing more is read or delivered, the file is closed
    // and finish() called.
    virtual Next matched(const DictionaryEntry& found) = 0;
    // Called once when a search ends: after its last line, and equally before an error leaves
    // the search, so that a receiver that holds lines back passes on those found before a
    // failure before the failure is reported. Does nothing unless overridden.
    virtual void finish() {}
};

}  // namespace wb
