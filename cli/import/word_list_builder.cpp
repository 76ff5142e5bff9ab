#include "word_list_builder.h"

#include <stdexcept>
#include <utility>

#include "cp1252.h"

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

// Appends `utf8` as Windows-1252; false when a character cannot be held or would break a line.
bool AppendField(std::string_view utf8, bool left, Text& out) {
    const std::size_t start = out.size();
    bool ascii = true;
    for (const char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        out.append(utf8);
    } else {
        std::size_t replaced = 0;
        out += Utf8ToCp1252(PlainlySpelled(utf8), &replaced);
        if (replaced > 0) return false;
    }
    for (std::size_t i = start; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\r' || c == '\n' || c == '\x1A' || (left && c == '|')) return false;
    }
    return true;
}

// FNV-1a: the lines are short, and it spreads them well enough.
std::uint32_t HashOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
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
    if (left.empty() || right.empty()) return Added::kEmpty;
    const std::size_t start = bytes_.size();
    if (!AppendField(left, true, bytes_) || (bytes_ += '|', !AppendField(right, false, bytes_))) {
        bytes_.resize(start);
        return Added::kLeftOut;
    }
    const std::string_view line(bytes_.data() + start, bytes_.size() - start);
    const std::uint32_t hash = HashOf(line);
    if (lines_.size() * 2 >= slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; slots_[slot] != kNoLine; slot = (slot + 1) & mask) {
        const Line& other = lines_[slots_[slot]];
        if (other.hash == hash && text(other) == line) {
            bytes_.resize(start);
            return Added::kDuplicate;
        }
    }
    if (lines_.size() >= kNoLine || line.size() > UINT32_MAX)
        throw std::length_error("too many lines for one word list");
    slots_[slot] = static_cast<std::uint32_t>(lines_.size());
    lines_.push_back(Line{start, static_cast<std::uint32_t>(line.size()), hash});
    return Added::kNew;
}

void WordListBuilder::write(Text& out) const {
    // A counting sort by length keeps lines of equal length in their order.
    std::vector<std::size_t> firstOfLength;
    for (const Line& line : lines_) {
        if (line.length + 2 > firstOfLength.size()) firstOfLength.resize(line.length + 2, 0);
        ++firstOfLength[line.length + 1];
    }
    for (std::size_t length = 1; length < firstOfLength.size(); ++length)
        firstOfLength[length] += firstOfLength[length - 1];
    std::vector<std::uint32_t> ordered(lines_.size());
    for (std::uint32_t index = 0; index < lines_.size(); ++index)
        ordered[firstOfLength[lines_[index].length]++] = index;

    out.reserve(out.size() + bytes_.size() + 2 * lines_.size());
    for (const std::uint32_t index : ordered) {
        out += text(lines_[index]);
        out += "\r\n";
    }
}

}  // namespace wb
