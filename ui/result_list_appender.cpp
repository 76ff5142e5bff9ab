#include "result_list_appender.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "cp1252.h"

namespace wb {

namespace {

bool IsPictured(unsigned char byte) { return (byte < 0x20 && byte != '\t') || byte == 0x7F; }

}  // namespace

void AppendAsShown(std::string_view line, std::string& utf8) {
    std::size_t plainFrom = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (!IsPictured(byte)) continue;
        utf8 += Cp1252ToShownUtf8(line.substr(plainFrom, at - plainFrom));
        // The pictures U+2400 to U+2421 are E2 90 80 to E2 90 A1 in UTF-8.
        utf8 += "\xE2\x90";
        utf8 += static_cast<char>(byte == 0x7F ? 0xA1 : 0x80 + byte);
        plainFrom = at + 1;
    }
    utf8 += Cp1252ToShownUtf8(line.substr(plainFrom));
}

ResultListAppender::ResultListAppender(QPlainTextEdit& list, std::size_t batchLines)
    : list_(list),
      batchLines_(batchLines == 0 ? 1 : batchLines),
      // An empty list puts its first line into the one empty block it already has.
      firstBlock_(list.document()->isEmpty() ? 0 : list.document()->blockCount()) {}

void ResultListAppender::add(const ResultLine& line) {
    if (pendingLines_ > 0) pending_ += '\n';
    AppendAsShown(line, pending_);
    if (++pendingLines_ == batchLines_) flush();
}

void ResultListAppender::flush() {
    if (pendingLines_ == 0) return;
    // One paragraph per "\n", just as one appendPlainText per line would give.
    list_.appendPlainText(
        QString::fromUtf8(pending_.data(), static_cast<qsizetype>(pending_.size())));
    pending_.clear();
    pendingLines_ = 0;
    added_ = true;
}

void ResultListAppender::finish() {
    flush();
    if (!added_) return;
    // The scroll bar of a QPlainTextEdit counts layout lines, as firstLineNumber does.
    const QTextBlock first = list_.document()->findBlockByNumber(firstBlock_);
    if (first.isValid()) list_.verticalScrollBar()->setValue(first.firstLineNumber());
}

}  // namespace wb
