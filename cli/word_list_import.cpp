/*
 * Cuts incoming bytes into lines at each LF and turns each usable line into output records, one
 * per pair of alternatives. Complete lines go from feed straight to convertLine, while an
 * unfinished tail waits in pending_ for the next chunk or for finish, which must follow the last
 * feed. Counts and line numbers run on for the converter's lifetime, so a second source needs a
 * new converter.
 */
#include "word_list_import.h"

#include <algorithm>
#include <cstring>

#include "cp1252.h"

namespace wb {

namespace {
constexpr std::string_view kSideSeparator = " :: ";
constexpr std::string_view kAlternativeSeparator = " | ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Yields at least one entry, possibly empty, and each is a view into the caller's line. A
// separator's closing blank is used up with it, so "a | | b" gives "a" and "| b".
void SplitAlternatives(std::string_view side, std::vector<std::string_view>& alternatives) {
    alternatives.clear();
    for (;;) {
        const auto at = side.find(kAlternativeSeparator);
        if (at == std::string_view::npos) break;
        alternatives.push_back(Trimmed(side.substr(0, at)));
        side.remove_prefix(at + kAlternativeSeparator.size());
    }
    alternatives.push_back(Trimmed(side));
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

void WordListConverter::appendAlternative(std::string_view alternative, bool german,
                                          Text& out) {
    const std::size_t start = out.size();
    // ASCII bytes are the same in both encodings, so only other text needs converting.
    if (IsAscii(alternative)) {
        out.append(alternative);
    } else {
        std::size_t replaced = 0;
        out.append(Utf8ToCp1252(alternative, &replaced));
        counts_.charactersReplaced += replaced;
    }
    // Starting at this alternative's first byte leaves the field separators and CR LFs already in
    // the output alone.
    for (std::size_t i = start; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\r' || c == '\x1A' || (german && c == '|')) {
            out[i] = '?';
            ++counts_.charactersReplaced;
        }
    }
}

void WordListConverter::convertLine(std::string_view line, Text& out) {
    // Counted before any skip, so that reported line numbers match the source.
    const std::size_t lineNumber = ++counts_.sourceLines;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNumber == 1 && line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    if (Trimmed(line).empty() || line.front() == '#') return;

    const auto separator = line.find(kSideSeparator);
    if (separator == std::string_view::npos) {
        if (counts_.linesWithoutSeparator++ == 0) counts_.firstLineWithoutSeparator = lineNumber;
        return;
    }
    SplitAlternatives(line.substr(0, separator), german_);
    SplitAlternatives(line.substr(separator + kSideSeparator.size()), english_);
    // The counter rises only when the sizes differ, and its old value 0 marks the first such line.
    if (german_.size() != english_.size() && counts_.linesWithUnequalCounts++ == 0)
        counts_.firstLineWithUnequalCounts = lineNumber;

    const std::size_t pairs = std::min(german_.size(), english_.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        if (german_[i].empty() && english_[i].empty()) {
            ++counts_.emptyPairsSkipped;
            continue;
        }
        appendAlternative(german_[i], true, out);
        out += '|';
        appendAlternative(english_[i], false, out);
        out += "\r\n";
        ++counts_.linesWritten;
    }
}

void WordListConverter::feed(std::string_view bytes, Text& out) {
    while (!bytes.empty()) {
        const void* found = std::memchr(bytes.data(), '\n', bytes.size());
        if (found == nullptr) {
            pending_.append(bytes);
            return;
        }
        const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        // A line lying whole within the chunk is converted without a copy.
        if (pending_.empty()) {
            convertLine(bytes.substr(0, length), out);
        } else {
            pending_.append(bytes.substr(0, length));
            convertLine(pending_, out);
            pending_.clear();
        }
        bytes.remove_prefix(length + 1);
    }
}

void WordListConverter::finish(Text& out) {
    // A source ending in LF leaves nothing here, so no extra line is counted.
    if (pending_.empty()) return;
    convertLine(pending_, out);
    pending_.clear();
}

}  // namespace wb
