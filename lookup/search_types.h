#pragma once

#include <functional>

#include "text.h"

namespace wb {

// What a search is asked and what it hands back, shared by the search, the line matcher and
// their callers.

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
