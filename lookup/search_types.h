#pragma once

#include <functional>
#include <string_view>

#include "text.h"

namespace wb {

// What a search reads, what it is asked and what it hands back, shared by the searches, the
// line matcher and their callers.

// The word list's name; opened as it stands, so that it is found in the current directory.
inline constexpr const char* kDictionaryFileName = "woerter.txt";

// One line of the word list cut at its first "|". The fields are views into the line.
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
// Called once with each matching line, as soon as it is found.
using ResultReceiver = std::function<void(const ResultLine&)>;

// A receiver that may hold lines back to pass them on many at a time. A search into it calls
// finish() once, after its last line and equally before an error leaves the search, so that the
// lines found before a failure are passed on before the failure is reported.
class FinishingReceiver {
public:
    virtual ~FinishingReceiver() = default;
    virtual void add(const ResultLine& line) = 0;
    virtual void finish() = 0;
};

}  // namespace wb
