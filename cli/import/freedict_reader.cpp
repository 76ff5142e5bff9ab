#include "freedict_reader.h"

#include <algorithm>
#include <optional>

namespace wb {

namespace {
std::optional<std::size_t> DictdNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::size_t value = 0;
    for (const char c : digits) {
        std::size_t digit;
        if (c >= 'A' && c <= 'Z') digit = static_cast<std::size_t>(c - 'A');
        else if (c >= 'a' && c <= 'z') digit = static_cast<std::size_t>(c - 'a') + 26;
        else if (c >= '0' && c <= '9') digit = static_cast<std::size_t>(c - '0') + 52;
        else if (c == '+') digit = 62;
        else if (c == '/') digit = 63;
        else return std::nullopt;
        value = value * 64 + digit;
    }
    return value;
}

bool IsDescription(std::string_view headword) {
    return headword.starts_with("00database") || headword.starts_with("00-database");
}

// The text after a leading sense number "12. ", or npos when there is none.
std::size_t SenseNumberEnd(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ')
        return std::string_view::npos;
    return i + 2;
}

bool IsTranslationLine(std::string_view line) {
    if (line.empty()) return false;
    if (line[0] != ' ' && line[0] != '\t') return true;
    return line.size() > 1 && line[0] == ' ' && line[1] == '[';
}
}  // namespace

FreeDictArticle ParseFreeDictArticle(std::string_view article) {
    FreeDictArticle parsed;
    bool first = true;
    for (std::size_t start = 0; start <= article.size();) {
        std::size_t end = article.find('\n', start);
        if (end == std::string_view::npos) end = article.size();
        std::string_view line = article.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            parsed.headwordLine = line;
            first = false;
            continue;
        }
        if (!IsTranslationLine(line)) continue;
        const std::size_t senseEnd = SenseNumberEnd(line);
        if (senseEnd != std::string_view::npos) {
            line.remove_prefix(senseEnd);
        } else if (!parsed.translationLines.empty()) {
            continue;
        }
        parsed.translationLines.push_back(line);
    }
    return parsed;
}

void FreeDictReader::read(const Sink& sink) {
    const auto countBroken = [this](std::size_t lineNumber) {
        if (counts_.brokenIndexLines++ == 0 || lineNumber < counts_.firstBrokenIndexLine)
            counts_.firstBrokenIndexLine = lineNumber;
    };
    struct Entry {
        std::size_t offset;
        std::size_t length;
        std::size_t lineNumber;
    };
    std::vector<Entry> entries;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < index_.size();) {
        std::size_t end = index_.find('\n', start);
        if (end == std::string_view::npos) end = index_.size();
        const std::string_view line = index_.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        std::optional<std::size_t> offset, length;
        if (tab2 != std::string_view::npos) {
            if (IsDescription(line.substr(0, tab1))) continue;
            offset = DictdNumber(line.substr(tab1 + 1, tab2 - tab1 - 1));
            std::string_view lengthDigits = line.substr(tab2 + 1);
            if (!lengthDigits.empty() && lengthDigits.back() == '\r') lengthDigits.remove_suffix(1);
            length = DictdNumber(lengthDigits);
        }
        if (!offset || !length || *offset > data_.size() || *length > data_.size() - *offset) {
            countBroken(lineNumber);
            continue;
        }
        entries.push_back(Entry{*offset, *length, lineNumber});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });

    // Each byte of the data belongs to one article: an index line whose article overlaps the
    // one before it is broken. Read again for each such line, a few kilobytes of data and an
    // index of overlapping lines would take hours.
    const Entry* previous = nullptr;
    for (const Entry& entry : entries) {
        if (previous != nullptr && entry.offset == previous->offset &&
            entry.length == previous->length)
            continue;
        if (previous != nullptr && entry.offset < previous->offset + previous->length) {
            countBroken(entry.lineNumber);
            continue;
        }
        previous = &entry;
        const FreeDictArticle article =
            ParseFreeDictArticle(data_.substr(entry.offset, entry.length));
        ++counts_.articles;
        if (article.translationLines.empty()) ++counts_.articlesWithoutTranslation;
        sink(article);
    }
}

}  // namespace wb
