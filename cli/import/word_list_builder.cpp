/*
 * Turns pairs of UTF-8 fields into Windows-1252 lines, keeps each distinct line once and writes
 * them out sorted by the caller's keys. MakeLine works only on the buffer it is given, while
 * addLine looks the finished line up in the hash table and appends a new one to the shared bytes.
 * Slots refer to lines by number and lines to their bytes by offset, so both stay valid when the
 * storage grows. Since write wants exactly one key per line, the keys belong to the state after
 * the last addLine.
 */
#include "word_list_builder.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "cp1252.h"
#include "fnv_hash.h"
#include "line_ends.h"
#include "parts_in_parallel.h"

namespace wb {

namespace {
// Must be a power of two: every table size is this one doubled, and the probing wraps with size -
// 1 as its mask.
constexpr std::size_t kFirstSlots = 1 << 16;

// Typographic forms of characters Windows-1252 has: the Dutch "ij" ligature, the Unicode
// hyphens and the narrow no-break space of French typography.
constexpr std::pair<std::string_view, std::string_view> kPlainSpellings[] = {
    {"\xC4\xB2", "IJ"},    {"\xC4\xB3", "ij"},    {"\xE2\x80\x90", "-"},
    {"\xE2\x80\x91", "-"}, {"\xE2\x80\xAF", " "},
};

std::string PlainlySpelled(std::string_view utf8) {
    std::string plain;
    plain.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        for (const auto& [typographic, spelled] : kPlainSpellings) {
            // Each listed form begins with a UTF-8 lead byte, so it cannot match in the middle of
            // a well-formed character.
            if (utf8.substr(i).starts_with(typographic)) {
                plain += spelled;
                i += typographic.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) plain += utf8[i++];
    }
    return plain;
}

// Appends `utf8` as Windows-1252; New when it could, else why not.
WordListBuilder::Added AppendField(std::string_view utf8, bool left, Text& out) {
    const std::size_t start = out.size();
    bool ascii = true;
    for (const char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
    // ASCII bytes are the same in Windows-1252, so such a field needs neither respelling nor
    // conversion.
    if (ascii) {
        out.append(utf8);
    } else {
        std::size_t replaced = 0;
        out += Utf8ToCp1252(PlainlySpelled(utf8), &replaced);
        if (replaced > 0) return WordListBuilder::Added::NotInWindows1252;
    }
    // Only this field's bytes are checked, after conversion; on failure they stay in the buffer
    // until MakeLine cuts them off.
    for (std::size_t i = start; i < out.size(); ++i) {
        const char c = out[i];
        if (c == kCarriageReturn || c == kLineFeed || c == '\x1A' || c == '\0' ||
            (left && c == '|'))
            return WordListBuilder::Added::BreaksLine;
    }
    return WordListBuilder::Added::New;
}

}  // namespace

void WordListBuilder::grow() {
    std::vector<Slot> slots(slots_.empty() ? kFirstSlots : slots_.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& line : slots_) {
        if (line.line == kNoLine) continue;
        // The stored hash places the line anew without reading its bytes, and no comparison is
        // needed as the lines already differ.
        std::size_t slot = line.hash & mask;
        while (slots[slot].line != kNoLine) slot = (slot + 1) & mask;
        slots[slot] = line;
    }
    slots_ = std::move(slots);
}

void WordListBuilder::reserve(std::size_t lines, std::size_t bytes) {
    lines_.reserve(lines);
    bytes_.reserve(bytes);
    // Grown before a line would fill half of the slots.
    while (slots_.size() <= lines * 2) grow();
}

WordListBuilder::Added WordListBuilder::MakeLine(std::string_view left, std::string_view right,
                                                 Text& into) {
    if (left.empty() || right.empty()) return Added::Empty;
    const std::size_t start = into.size();
    Added added = AppendField(left, true, into);
    if (added == Added::New) {
        into += '|';
        added = AppendField(right, false, into);
    }
    // Takes back a left field and separator already appended when the right field fails.
    if (added != Added::New) into.resize(start);
    return added;
}

std::uint32_t WordListBuilder::HashOf(std::string_view line) { return FnvHash(line); }

WordListBuilder::Added WordListBuilder::add(std::string_view left, std::string_view right) {
    made_.clear();
    const Added added = MakeLine(left, right, made_);
    return added == Added::New ? addLine(made_, HashOf(made_)) : added;
}

WordListBuilder::Added WordListBuilder::addLine(std::string_view line, std::uint32_t hash) {
    // Also makes the first table, as 0 >= 0. At least half of the slots stay free, so the probing
    // below always ends.
    if (lines_.size() * 2 >= slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; slots_[slot].line != kNoLine; slot = (slot + 1) & mask) {
        if (slots_[slot].hash == hash && text(lines_[slots_[slot].line]) == line)
            return Added::Duplicate;
    }
    // kNoLine marks a free slot, so it can never be a line's number.
    if (lines_.size() >= kNoLine || line.size() > UINT32_MAX)
        throw std::length_error("too many lines for one word list");
    slots_[slot] = Slot{hash, static_cast<std::uint32_t>(lines_.size())};
    lines_.push_back(Line{bytes_.size(), static_cast<std::uint32_t>(line.size())});
    bytes_ += line;
    return Added::New;
}

void WordListBuilder::write(Text& out, std::vector<std::uint64_t> keys, std::size_t threads) const {
    if (keys.size() != lines_.size()) throw std::logic_error("one key per line");
    std::vector<std::pair<std::uint64_t, std::uint32_t>> ordered(lines_.size());
    // The number breaks ties: keys 5, 2, 5 sort to (2,1), (5,0), (5,2), so the lines come out as
    // 1, 0, 2.
    for (std::uint32_t index = 0; index < lines_.size(); ++index)
        ordered[index] = {keys[index], index};
    keys = {};
    // No two are equal: the line numbers differ.
    SortInParallel(ordered, std::less<>(), threads);
    AppendInParallel(
        out, ordered.size(),
        [&](std::size_t at) { return lines_[ordered[at].second].length + kLineEnd.size(); },
        [&](std::size_t at, char* into) {
            // Must fill exactly the size the function above reports: the line's length plus its
            // line end.
            const std::string_view line = text(lines_[ordered[at].second]);
            std::copy(line.begin(), line.end(), into);
            std::copy(kLineEnd.begin(), kLineEnd.end(), into + line.size());
        },
        threads);
}

}  // namespace wb
