#include "result_list_appender.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "cp1252.h"

namespace wb {

ResultListAppender::ResultListAppender(QPlainTextEdit& list, std::size_t batchLines)
    : list_(list),
      batchLines_(batchLines == 0 ? 1 : batchLines),
      // An empty list puts its first line into the one empty block it already has.
      firstBlock_(list.document()->isEmpty() ? 0 : list.document()->blockCount()) {}

void ResultListAppender::Add(const ResultLine& line) {
    if (pendingLines_ > 0) pending_ += '\n';
    pending_ += Cp1252ToUtf8(line);
    if (++pendingLines_ == batchLines_) Flush();
}

void ResultListAppender::Flush() {
    if (pendingLines_ == 0) return;
    // One paragraph per "\n", just as one appendPlainText per line would give.
    list_.appendPlainText(
        QString::fromUtf8(pending_.data(), static_cast<qsizetype>(pending_.size())));
    pending_.clear();
    pendingLines_ = 0;
    added_ = true;
}

void ResultListAppender::Finish() {
    Flush();
    if (!added_) return;
    // The scroll bar of a QPlainTextEdit counts layout lines, as firstLineNumber does.
    const QTextBlock first = list_.document()->findBlockByNumber(firstBlock_);
    if (first.isValid()) list_.verticalScrollBar()->setValue(first.firstLineNumber());
}

}  // namespace wb
