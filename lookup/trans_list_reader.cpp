/*
 * Cuts a byte stream into lines and each line into views of its sides' sub-entries, copying only
 * lines that are split between chunks or lack their LF. feed keeps such a line's start in
 * pending_, and finish must follow the last chunk to read what is left there. Both go through
 * readLine, which counts the line and calls the sink. The views point into the chunk or pending_,
 * so a sink must copy what it keeps.
 */
#include "trans_list_reader.h"

#include <algorithm>
#include <cstring>

#include "blanks.h"

namespace wb {

namespace {
constexpr std::string_view kSideSeparator = " :: ";
constexpr std::string_view kSubEntrySeparator = " | ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Leaves at least one sub-entry: an empty side gives one empty view.
void SplitSubEntries(std::string_view side, std::vector<std::string_view>& subEntries) {
    subEntries.clear();
    for (;;) {
        const auto at = FindSeparator(side, kSubEntrySeparator);
        if (at == std::string_view::npos) break;
        subEntries.push_back(WithoutBlanksAround(side.substr(0, at)));
        side.remove_prefix(at + kSubEntrySeparator.size());
    }
    subEntries.push_back(WithoutBlanksAround(side));
}
}  // namespace

void TransListReader::readLine(std::string_view line) {
    const std::size_t lineNumber = ++counts_.sourceLines;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Dropped before the '#' test, or a comment on the first line would count as data.
    if (lineNumber == 1 && line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    // The blank test comes first because front() needs a non-empty line.
    if (WithoutBlanksAround(line).empty() || line.front() == '#') return;
    ++counts_.dataLines;

    const auto separator = FindSeparator(line, kSideSeparator);
    if (separator == std::string_view::npos) {
        if (counts_.linesWithoutSeparator++ == 0) counts_.firstLineWithoutSeparator = lineNumber;
        return;
    }
    SplitSubEntries(line.substr(0, separator), german_);
    SplitSubEntries(line.substr(separator + kSideSeparator.size()), english_);
    // The count rises only when the sizes differ, as && stops before it otherwise; its old value 0
    // marks the first such line.
    if (german_.size() != english_.size() && counts_.linesWithUnequalCounts++ == 0)
        counts_.firstLineWithUnequalCounts = lineNumber;

    if (lineSink_) lineSink_(TransListLine{lineNumber, german_, english_});
    else handOnPairs(lineNumber);
}

void TransListReader::handOnPairs(std::size_t lineNumber) const {
    const std::size_t pairs = std::min(german_.size(), english_.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        // Both sub-entries empty: there is nothing to pair.
        if (german_[i].empty() && english_[i].empty()) continue;
        sink_(SubEntryPair{lineNumber, german_[i], english_[i]});
    }
}

void TransListReader::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        if (found == nullptr) {
            pending_.append(bytes);
            return;
        }
        const auto length =
            static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        if (pending_.empty()) {
            readLine(bytes.substr(0, length));
        } else {
            pending_.append(bytes.substr(0, length));
            readLine(pending_);
            pending_.clear();
        }
        bytes.remove_prefix(length + 1);
    }
}

void TransListReader::finish() {
    // A source that ends in LF leaves nothing here, so no extra empty line is counted.
    if (pending_.empty()) return;
    readLine(pending_);
    pending_.clear();
}

}  // namespace wb
