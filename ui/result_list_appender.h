#pragma once

#include <cstddef>
#include <cstdint>

#include "result_list.h"
#include "search_types.h"

namespace wb {

// Adds the lines of one search to the end of the result list, each as it arrives. The list
// shows them, and tells assistive technology of them, a batch at a time, so that a screen
// reader is handed the new text in pieces: neither an event for every line nor one string of
// many megabytes.
class ResultListAppender final : public ResultReceiver {
public:
    static constexpr std::size_t kDefaultBatchLines = 4096;

    explicit ResultListAppender(ResultList& list, std::size_t batchLines = kDefaultBatchLines);
    ResultListAppender(const ResultListAppender&) = delete;
    ResultListAppender& operator=(const ResultListAppender&) = delete;

    // A line as the search delivers it, in Windows-1252: its result line is added. Never stops
    // the search.
    Next matched(const DictionaryEntry& found) override;
    // A result line, in Windows-1252.
    void add(const ResultLine& line);
    // Shows what is still held back, scrolls the first line of this search to the top of the
    // view and puts the caret at its start, so that a screen reader reads what the view shows.
    // A search into this appender calls it on every way out, an error included.
    void finish() override;

private:
    ResultList& list_;
    std::size_t batchLines_;
    std::size_t pendingLines_ = 0;
    std::int64_t firstLine_;  // where this search's first line lands
    ResultLine line_;         // the line being added, kept for its memory
};

}  // namespace wb
