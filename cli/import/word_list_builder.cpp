#include "word_list_builder.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "cp1252.h"
#include "fnv_hash.h"
#include "line_ends.h"

namespace wb {

namespace {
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
    if (ascii) {
        out.append(utf8);
    } else {
        std::size_t replaced = 0;
        out += Utf8ToCp1252(PlainlySpelled(utf8), &replaced);
        if (replaced > 0) return WordListBuilder::Added::NotInWindows1252;
    }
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
    std::vector<std::uint32_t> slots(slots_.empty() ? kFirstSlots : slots_.size() * 2, kNoLine);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t index = 0; index < lines_.size(); ++index) {
        std::size_t slot = lines_[index].hash & mask;
        while (slots[slot] != kNoLine) slot = (slot + 1) & mask;
        slots[slot] = index;
    }
    slots_ = std::move(slots);
}

WordListBuilder::Added WordListBuilder::add(std::string_view left, std::string_view right) {
    if (left.empty() || right.empty()) return Added::Empty;
    const std::size_t start = bytes_.size();
    Added added = AppendField(left, true, bytes_);
    if (added == Added::New) {
        bytes_ += '|';
        added = AppendField(right, false, bytes_);
    }
    if (added != Added::New) {
        bytes_.resize(start);
        return added;
    }
    const std::string_view line(bytes_.data() + start, bytes_.size() - start);
    const std::uint32_t hash = FnvHash(line);
    if (lines_.size() * 2 >= slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; slots_[slot] != kNoLine; slot = (slot + 1) & mask) {
        const Line& other = lines_[slots_[slot]];
        if (other.hash == hash && text(other) == line) {
            bytes_.resize(start);
            return Added::Duplicate;
        }
    }
    if (lines_.size() >= kNoLine || line.size() > UINT32_MAX)
        throw std::length_error("too many lines for one word list");
    slots_[slot] = static_cast<std::uint32_t>(lines_.size());
    lines_.push_back(Line{start, static_cast<std::uint32_t>(line.size()), hash});
    return Added::New;
}

void WordListBuilder::write(Text& out, const std::vector<std::uint64_t>& keys) const {
    if (keys.size() != lines_.size()) throw std::logic_error("one key per line");
    std::vector<std::pair<std::uint64_t, std::uint32_t>> ordered(lines_.size());
    for (std::uint32_t index = 0; index < lines_.size(); ++index)
        ordered[index] = {keys[index], index};
    std::sort(ordered.begin(), ordered.end());

    out.reserve(out.size() + bytes_.size() + kLineEnd.size() * lines_.size());
    for (const auto& [key, index] : ordered) {
        out += text(lines_[index]);
        out += kLineEnd;
    }
}

}  // namespace wb
