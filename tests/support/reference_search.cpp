/*
 * Models the search in plain steps for tests to compare with. ReferenceLines cuts the content into
 * lines, and ReferenceSearch folds the query and those lines as the options ask and lists the hits
 * in content order. DecidedBeforeFailure cuts the content back to what a failed pass can have
 * settled.
 */
#include "reference_search.h"

#include "folding.h"

namespace wb::test {

std::vector<std::string> ReferenceLines(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    const auto atEnd = [&] { return i >= content.size() || content[i] == '\x1A'; };
    while (!atEnd()) {
        std::string line;
        while (!atEnd() && content[i] != '\r') line += content[i++];
        // A CR or CR LF ends a line, while a lone LF stays part of it. A CR at the very end adds
        // no empty line.
        if (!atEnd()) {  // at a CR
            ++i;
            if (i < content.size() && content[i] == '\n') ++i;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<ResultLine> ReferenceSearch(const std::string& content, const Text& query,
                                        const SearchOptions& options) {
    Text q = query;
    if (!options.RespectAccents) q = FoldAccents(q);
    if (!options.RespectCase) q = LowerAscii(q);

    std::vector<ResultLine> results;
    for (Text line : ReferenceLines(content)) {
        const std::size_t bar = line.find('|');
        Text left = bar == Text::npos ? Text() : line.substr(0, bar);
        Text right = bar == Text::npos ? line : line.substr(bar + 1);
        bool matches;
        if (!options.WholeWordsOnly) {
            if (!options.RespectCase) line = LowerAscii(line);
            if (!options.RespectAccents) line = FoldAccents(line);
            matches = !q.empty() && line.find(q) != Text::npos;
        } else {
            // The halves themselves are folded here, so a whole-word hit is reported in its folded
            // spelling; the other branch folds the line alone and reports the original one.
            if (!options.RespectCase) left = LowerAscii(left), right = LowerAscii(right);
            if (!options.RespectAccents) left = FoldAccents(left), right = FoldAccents(right);
            matches = q == left || q == right;
        }
        if (matches) results.push_back(right + " : " + left);
    }
    return results;
}

std::string DecidedBeforeFailure(const std::string& content, std::size_t bytesRead) {
    const std::string read = content.substr(0, bytesRead);
    if (const auto stop = read.find('\x1A'); stop != std::string::npos) return read.substr(0, stop);
    if (read.size() < 2) return "";
    // Starting at size - 2 passes over a CR in the last byte: for "a\rb\r" the search starts at
    // index 2, finds the CR at 1 and returns "a\r".
    const auto cr = read.rfind('\r', read.size() - 2);
    return cr == std::string::npos ? "" : read.substr(0, cr + 1);
}

}  // namespace wb::test
