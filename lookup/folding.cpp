/*
 * Folds accents and case through tables of 256 bytes. Each special map starts as the identity and
 * overwrites a few entries, and Compose merges two maps into one, so that both steps cost a single
 * lookup per byte. The functions on whole texts and RankingFold build their map on the first call
 * and keep it.
 */
#include "folding.h"

namespace wb {

// Both strings must keep the same length and order, since Accents pairs them by position: \xC4 is
// fifth here and the fifth plain letter is A. Letters not listed stay as they are.
const std::string_view AccentedLetters =
    "\xC0\xC1\xC2\xC3\xC4\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD2\xD3\xD4\xD6\xD9\xDA\xDB\xDC\xDD"
    "\xE0\xE1\xE2\xE3\xE4\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF2\xF3\xF4\xF6\xF9\xFA\xFB\xFC\xFF";
const std::string_view PlainLetters = "AAAAAEEEEIIIIOOOOUUUUYaaaaaeeeeiiiioooouuuuy";

ByteMap ByteMap::Identity() {
    ByteMap map;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) map.table_[b] = static_cast<unsigned char>(b);
    return map;
}

ByteMap ByteMap::Accents() {
    ByteMap map = Identity();
    // The cast to unsigned char matters where char is signed: \xC4 would otherwise be a negative
    // index.
    for (std::size_t i = 0; i < AccentedLetters.size(); ++i)
        map.table_[static_cast<unsigned char>(AccentedLetters[i])] =
            static_cast<unsigned char>(PlainLetters[i]);
    return map;
}

ByteMap ByteMap::LowerCase() {
    ByteMap map = Identity();
    for (int b = 'A'; b <= 'Z'; ++b) map.table_[b] = static_cast<unsigned char>(b + 0x20);
    return map;
}

ByteMap ByteMap::Replacing(unsigned char from, unsigned char to) {
    ByteMap map = Identity();
    map.table_[from] = to;
    return map;
}

ByteMap ByteMap::Compose(const ByteMap& first, const ByteMap& second) {
    ByteMap map;
    for (int b = 0; b < 256; ++b) map.table_[b] = second.table_[first.table_[b]];
    return map;
}

bool ByteMap::isIdentity() const {
    for (int b = 0; b < 256; ++b)
        if (table_[b] != b) return false;
    return true;
}

void ByteMap::apply(const char* from, std::size_t size, char* to) const {
    const auto* in = reinterpret_cast<const unsigned char*>(from);
    auto* out = reinterpret_cast<unsigned char*>(to);
    // Each byte is read before its place is written, so `to` may be the same buffer as `from`.
    for (std::size_t i = 0; i < size; ++i) out[i] = table_[in[i]];
}

namespace {
Text Mapped(const Text& text, const ByteMap& map) {
    Text result(text.size(), '\0');
    map.apply(text.data(), text.size(), result.data());
    return result;
}
}  // namespace

Text FoldAccents(const Text& text) {
    static const ByteMap accents = ByteMap::Accents();
    return Mapped(text, accents);
}

Text LowerAscii(const Text& text) {
    static const ByteMap lower = ByteMap::LowerCase();
    return Mapped(text, lower);
}

const ByteMap& RankingFold() {
    static const ByteMap fold = ByteMap::Compose(ByteMap::Accents(), ByteMap::LowerCase());
    return fold;
}

}  // namespace wb
