/*
 * Builds an in-memory index over a word list and answers prefix, whole-word and field-end lookups
 * by binary search. The constructor folds both fields of each line into one text, each field
 * closed by a CR, and records a key at each non-empty field's start and at each later word start.
 * The keys are then sorted by the text that follows them, and the distinct words are collected
 * from that order. Lookups return ranges within the sorted keys, and a position in the folded text
 * is turned back into a line and side through the table of line starts.
 */
#include "forgiving_index.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "dictionary_file.h"
#include "forgiving_fold.h"
#include "line_ends.h"

namespace wb {

namespace {

// Rank of each byte in key order: CR lowest, then the bytes that end a word, then the word bytes,
// each group in byte order. The lookups below rely on this grouping to find their matches as one
// unbroken run.
const std::array<std::uint8_t, 256> kOrder = [] {
    std::array<std::uint8_t, 256> order{};
    int next = 0;
    order[static_cast<unsigned char>(kCarriageReturn)] = static_cast<std::uint8_t>(next++);
    for (int byte = 0; byte < 256; ++byte)
        if (byte != kCarriageReturn && !IsWordByte(static_cast<unsigned char>(byte)))
            order[byte] = static_cast<std::uint8_t>(next++);
    for (int byte = 0; byte < 256; ++byte)
        if (IsWordByte(static_cast<unsigned char>(byte)))
            order[byte] = static_cast<std::uint8_t>(next++);
    return order;
}();

// The rank of the first letter or digit: bytes ranked below it end a word.
const std::uint8_t kFirstWordRank = kOrder['0'];

}  // namespace

const std::uint8_t* KeyOrder() { return kOrder.data(); }

ForgivingIndex::ForgivingIndex(std::string_view data) {
    if (data.size() > kMaxBytes) throw std::length_error("the word list is too large to index");
    // The extra thirty-second leaves room for folds longer than their source, such as ß becoming
    // ss.
    folded_.reserve(data.size() + data.size() / 32);
    const auto addField = [this](std::string_view field) {
        const auto start = static_cast<std::uint32_t>(folded_.size());
        folded_ += ForgivingFold(field);
        const std::size_t end = folded_.size();
        // An empty field gets no key but still gets its CR below, so each line contributes exactly
        // two CRs, which place() relies on.
        if (end > start) keys_.push_back(start | kFieldStartFlag);
        for (std::size_t at = start + 1; at < end; ++at) {
            if (IsWordByte(static_cast<unsigned char>(folded_[at])) &&
                !IsWordByte(static_cast<unsigned char>(folded_[at - 1])))
                keys_.push_back(static_cast<Key>(at));
        }
        folded_ += kCarriageReturn;
    };
    std::size_t lineStart = 0;
    while (lineStart < data.size()) {
        const LineInRun line = LineAt(data, lineStart);
        lineStarts_.push_back(static_cast<std::uint32_t>(lineStart));
        foldedLineStarts_.push_back(static_cast<std::uint32_t>(folded_.size()));
        const DictionaryEntry entry = splitEntry(line.text);
        addField(entry.LeftPart);
        addField(entry.RightPart);
        lineStart = line.next;
    }
    // A closing entry in both tables, so that the last line also has an end: line i runs from
    // entry i to entry i + 1.
    lineStarts_.push_back(static_cast<std::uint32_t>(data.size()));
    foldedLineStarts_.push_back(static_cast<std::uint32_t>(folded_.size()));
    // A position that reached the flag's bit could not be told from a field start.
    if (folded_.size() >= kFieldStartFlag)
        throw std::length_error("the word list is too large to index");

    sortKeys();

    std::string_view previous;
    for (const Key key : keys_) {
        const std::string_view word = wordAt(key);
        // Equal words stand next to each other in key order, so comparing with the previous one
        // removes all duplicates. A field that begins with a non-word byte gives an empty word.
        if (word.empty() || word == previous) continue;
        wordStarts_.push_back(static_cast<std::uint32_t>(words_.size()));
        words_ += word;
        previous = word;
    }
    wordStarts_.push_back(static_cast<std::uint32_t>(words_.size()));
    folded_.shrink_to_fit();
    keys_.shrink_to_fit();
    words_.shrink_to_fit();
    wordStarts_.shrink_to_fit();
    lineStarts_.shrink_to_fit();
    foldedLineStarts_.shrink_to_fit();
}

void ForgivingIndex::sortKeys() {
    // Most keys differ in their first eight bytes: sorting those, packed into a number beside
    // the key, reads the folded text only for keys that begin alike.
    struct Sortable {
        std::uint64_t prefix;
        Key key;
    };
    const auto* text = reinterpret_cast<const unsigned char*>(folded_.data());
    std::vector<Sortable> sortable;
    sortable.reserve(keys_.size());
    for (const Key key : keys_) {
        std::uint64_t prefix = 0;
        bool ended = false;
        for (std::uint32_t i = 0; i < 8; ++i) {
            // Bytes after the CR belong to the next field, so the rest is padded with CR, the
            // lowest rank. The first byte lands in the highest bits, which makes comparing numbers
            // the same as comparing ranks from left to right.
            const unsigned char byte = ended ? kCarriageReturn : text[position(key) + i];
            ended = ended || byte == kCarriageReturn;
            prefix = (prefix << 8) | kOrder[byte];
        }
        sortable.push_back({prefix, key});
    }
    std::sort(sortable.begin(), sortable.end(), [text](const Sortable& a, const Sortable& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const std::uint32_t from = position(a.key), to = position(b.key);
        for (std::uint32_t i = 0;; ++i) {
            const unsigned char x = text[from + i], y = text[to + i];
            if (x != y) return kOrder[x] < kOrder[y];
            // Texts equal up to their CR keep the order in which they stand in the list.
            if (x == kCarriageReturn) return from < to;
        }
    });
    for (std::size_t i = 0; i < sortable.size(); ++i) keys_[i] = sortable[i].key;
}

std::string_view ForgivingIndex::wordAt(Key key) const {
    const std::uint32_t from = position(key);
    std::uint32_t to = from;
    while (IsWordByte(static_cast<unsigned char>(folded_[to]))) ++to;
    return std::string_view(folded_).substr(from, to - from);
}

ForgivingIndex::Range ForgivingIndex::beginningWith(std::string_view query) const {
    const auto* text = reinterpret_cast<const unsigned char*>(folded_.data());
    // -1, 0, 1 as the key's text is before, begins with, or is after the query.
    const auto compare = [text, query](Key key) {
        const std::uint32_t from = position(key);
        for (std::size_t i = 0; i < query.size(); ++i) {
            const unsigned char x = text[from + i];
            const auto y = static_cast<unsigned char>(query[i]);
            // The query holds no CR, so the key's text differs from it by its end at the latest.
            if (x != y) return kOrder[x] < kOrder[y] ? -1 : 1;
        }
        return 0;
    };
    // Sorted keys fall into before, matching and after, so two partition searches bound the
    // matches. An empty query matches every key.
    const Key* first = std::partition_point(keys_.data(), keys_.data() + keys_.size(),
                                            [&](Key key) { return compare(key) < 0; });
    const Key* last = std::partition_point(first, keys_.data() + keys_.size(),
                                           [&](Key key) { return compare(key) == 0; });
    return {first, last};
}

ForgivingIndex::Range ForgivingIndex::wordEqualTo(std::string_view query) const {
    const Range range = beginningWith(query);
    const auto* text = reinterpret_cast<const unsigned char*>(folded_.data());
    // Within the range all keys share the query, so the next byte decides their order: for "haus",
    // a key reading "haus" and then CR comes before "hausboot". Reading that byte stays in bounds,
    // because the CR comes at the latest there.
    const Key* last = std::partition_point(range.first, range.last, [&](Key key) {
        return kOrder[text[position(key) + query.size()]] < kFirstWordRank;
    });
    return {range.first, last};
}

ForgivingIndex::Range ForgivingIndex::fieldEndingAfter(std::string_view query) const {
    const Range range = beginningWith(query);
    // CR ranks lowest, so fields that end right after the query lead the range. The key itself may
    // start in mid-field: "haus" also finds "das haus".
    const Key* last = std::partition_point(range.first, range.last, [&](Key key) {
        return folded_[position(key) + query.size()] == kCarriageReturn;
    });
    return {range.first, last};
}

KeyPlace ForgivingIndex::place(std::uint32_t position) const {
    const auto after =
        std::upper_bound(foldedLineStarts_.begin(), foldedLineStarts_.end(), position);
    const auto line = static_cast<std::uint32_t>(after - foldedLineStarts_.begin() - 1);
    const std::uint32_t start = foldedLineStarts_[line];
    const void* leftEnd = std::memchr(folded_.data() + start, kCarriageReturn, position - start);
    return {line, leftEnd == nullptr ? Side::Left : Side::Right};
}

std::size_t ForgivingIndex::heldBytes() const {
    return folded_.capacity() + (lineStarts_.capacity() + foldedLineStarts_.capacity()) * 4 +
           keys_.capacity() * sizeof(Key) + words_.capacity() + wordStarts_.capacity() * 4;
}

}  // namespace wb
