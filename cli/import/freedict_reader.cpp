/*
 * Finds the articles of a dictd dictionary through its index and cuts each into a headword line
 * and translation lines. Reading takes two passes: the first turns index lines into ranges of the
 * data and sets broken ones aside, the second walks the ranges sorted by offset, parses each
 * distinct article and hands it to the sink. The parsed lines are views into the caller's data, so
 * they last only as long as it does. The counts add up in the reader and are not reset by another
 * read.
 */
#include "freedict_reader.h"

#include <algorithm>
#include <optional>

namespace wb {

namespace {
// The highest digit comes first: "BA" is 1 * 64 + 0 = 64. An empty text or a character that is no
// digit gives no number.
std::optional<std::size_t> DictdNumber(std::string_view digits) {
    // Ten digits of six bits are 60 bits, which a 64-bit size holds without overflow.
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

struct SenseNumber {
    std::size_t number;
    std::size_t textStart;  // 0 when the line has no number
};

// The leading sense number "12. " of a line and where its text starts.
SenseNumber LeadingSenseNumber(std::string_view line) {
    std::size_t i = 0;
    std::size_t number = 0;
    // Nine digits at most, so the number fits 32 bits. A longer one leaves a digit where the dot
    // should be and counts as text.
    while (i < line.size() && i < 9 && line[i] >= '0' && line[i] <= '9')
        number = number * 10 + static_cast<std::size_t>(line[i++] - '0');
    // "12. abaco" gives number 12 and text start 4. The blank after the dot is required, so "3.5
    // km" has no sense number.
    if (i == 0 || i + 1 >= line.size() || line[i] != '.' || line[i + 1] != ' ') return {0, 0};
    return {number, i + 2};
}

// The length of `line` without the number of the next sense that some dictionaries leave at
// its end ("1. maison 2.", then the definition of sense 1 and " 3." alone): " N+1." after
// sense N, and " 2." that opens the numbered sub-senses of a sense ("2. but 2."). Another
// number at the end ("I'm 15.") is text.
std::size_t WithoutNextSenseNumber(std::string_view line, std::size_t senseNumber) {
    if (!line.ends_with('.')) return line.size();
    std::size_t start = line.size() - 1;
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9') --start;
    // Needs a digit before the dot, a blank before the digits and something before that blank; a
    // line that is only a number stays whole.
    if (start == line.size() - 1 || start < 2 || line[start - 1] != ' ') return line.size();
    const std::string_view digits = line.substr(start, line.size() - 1 - start);
    if (digits.size() > 9 || digits.front() == '0') return line.size();
    std::size_t next = 0;
    for (const char c : digits) next = next * 10 + static_cast<std::size_t>(c - '0');
    if (next != 2 && next != senseNumber + 1) return line.size();
    std::size_t end = start - 1;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    return end;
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
    // The "<=" lets an empty article pass once, with an empty headword line. After a final line
    // end it gives one more empty line, which is no translation line.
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
        const SenseNumber sense = LeadingSenseNumber(line);
        // Without a number only the first translation line is taken: "maison" followed by an
        // unnumbered definition gives "maison" alone.
        if (sense.textStart == 0 && !parsed.translationLines.empty()) continue;
        line.remove_prefix(sense.textStart);
        // A line without a number is treated as sense 1, so a " 2." left at its end goes too.
        line = line.substr(0, WithoutNextSenseNumber(line, std::max<std::size_t>(sense.number, 1)));
        parsed.translationLines.push_back(line);
    }
    return parsed;
}

void FreeDictReader::read(const Sink& sink) {
    // Keeps the lowest line number and not the first one met, because the second pass finds broken
    // lines in the order of the data.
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
        // Counted before empty lines and the description are skipped, so that the number matches
        // the line in the index.
        ++lineNumber;
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        std::optional<std::size_t> offset, length;
        if (tab2 != std::string_view::npos) {
            if (IsDescription(line.substr(0, tab1))) continue;
            ++counts_.indexLines;
            offset = DictdNumber(line.substr(tab1 + 1, tab2 - tab1 - 1));
            std::string_view lengthDigits = line.substr(tab2 + 1);
            if (!lengthDigits.empty() && lengthDigits.back() == '\r') lengthDigits.remove_suffix(1);
            length = DictdNumber(lengthDigits);
        }
        // Lines with two TABs were counted above, after the check for the description; this counts
        // the rest, so no line counts twice.
        if (tab2 == std::string_view::npos) ++counts_.indexLines;
        // The offset is checked first, so the subtraction cannot wrap below zero. In data of 100
        // bytes, offset 90 with length 10 just fits and with length 11 is broken.
        if (!offset || !length || *offset > data_.size() || *length > data_.size() - *offset) {
            countBroken(lineNumber);
            continue;
        }
        entries.push_back(Entry{*offset, *length, lineNumber});
    }
    // Brings index lines for the same article side by side, so comparing with the one before is
    // enough to find repeats. Of two ranges at one offset the shorter comes first.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });

    // Each byte of the data belongs to one article: an index line whose article overlaps the
    // one before it is broken. Read again for each such line, a few kilobytes of data and an
    // index of overlapping lines would take hours.
    const Entry* previous = nullptr;
    for (const Entry& entry : entries) {
        // Another headword for the article just handed on: skipped, but not broken.
        if (previous != nullptr && entry.offset == previous->offset &&
            entry.length == previous->length)
            continue;
        // `previous` is the last range handed on, and a broken one does not replace it. After 0 to
        // 10, a range from 5 to 20 is broken, yet one from 10 to 15 is still taken.
        if (previous != nullptr && entry.offset < previous->offset + previous->length) {
            countBroken(entry.lineNumber);
            continue;
        }
        previous = &entry;
        const FreeDictArticle article =
            ParseFreeDictArticle(data_.substr(entry.offset, entry.length));
        ++counts_.articles;
        sink(article);
    }
}

}  // namespace wb
