/*
 * Formats each entry found into a reused buffer, appends it, and has the list announce lines once
 * per full batch, with the remainder at finish().
 */
#include "result_list_appender.h"

namespace wb {

// Zero becomes 1, since add() counts before it compares and would not meet 0.
ResultListAppender::ResultListAppender(ResultList& list, std::size_t batchLines)
    : list_(list), batchLines_(batchLines == 0 ? 1 : batchLines), firstLine_(list.lineCount()) {}

ResultReceiver::Next ResultListAppender::matched(const DictionaryEntry& found) {
    line_.clear();
    AppendResultLine(found, line_);
    add(line_);
    return Next::Continue;
}

void ResultListAppender::add(const ResultLine& line) {
    list_.appendLine(line);
    if (++pendingLines_ == batchLines_) {
        list_.linesAppended();
        pendingLines_ = 0;
    }
}

void ResultListAppender::finish() {
    list_.linesAppended();
    // Without a new line, firstLine_ is past the last line.
    if (list_.lineCount() > firstLine_) list_.showLineWithCursor(firstLine_);
}

}  // namespace wb
