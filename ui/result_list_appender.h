#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <string>
#include <string_view>

#include "search_types.h"

namespace wb {

// Appends a Windows-1252 result line to `utf8` as the list shows it, one result one list line.
// An LF (a CR too, though none reaches the list) would break the result into several list
// lines, and every other control byte shows as an empty box or not at all, so each becomes
// its visible Unicode control picture: U+2400 to U+241F for the bytes 0x00 to 0x1F, U+2421
// for DEL. The five bytes Windows-1252 leaves undefined show as the replacement character, as
// in the desktop search (Cp1252ToShownUtf8). A tab stays a tab, which the list shows as a gap;
// copying gives what is shown.
void AppendAsShown(std::string_view line, std::string& utf8);

// Adds the lines of one search to the end of the result list. QPlainTextEdit spends about as
// much on each append as on the text itself, so the lines are collected and appended many at a
// time; the list ends up exactly as if each had been appended on its own.
class ResultListAppender final : public FinishingReceiver {
public:
    static constexpr std::size_t kDefaultBatchLines = 4096;

    explicit ResultListAppender(QPlainTextEdit& list, std::size_t batchLines = kDefaultBatchLines);
    ResultListAppender(const ResultListAppender&) = delete;
    ResultListAppender& operator=(const ResultListAppender&) = delete;

    // A line as the search delivers it, in Windows-1252.
    void add(const ResultLine& line) override;
    // Appends what is still held back and scrolls the first line of this search to the top of
    // the view. A search into this appender calls it on every way out, an error included.
    void finish() override;

private:
    void flush();

    QPlainTextEdit& list_;
    std::size_t batchLines_;
    std::string pending_;  // UTF-8, lines joined by "\n"
    std::size_t pendingLines_ = 0;
    int firstBlock_;  // where this search's first line lands
    bool added_ = false;
};

}  // namespace wb
