#include "forgiving_fold.h"

#include <algorithm>
#include <array>

#include "folding.h"

namespace wb {

namespace {

constexpr unsigned char kSharpS = 0xDF;

// The umlauts by their plain letter after folding, and how they are written out.
struct WrittenOut {
    unsigned char umlaut;  // Windows-1252, either case
    const char* spelling;
};
constexpr std::array<WrittenOut, 6> kWrittenOut{
    {{0xE4, "ae"}, {0xF6, "oe"}, {0xFC, "ue"}, {0xC4, "ae"}, {0xD6, "oe"}, {0xDC, "ue"}}};

// No more than this many written-out umlauts are turned back, so that a query of many "ue"
// asks for few spellings.
constexpr std::size_t kMaxTurnedBack = 3;

void AppendFolded(Text& out, unsigned char byte, const ByteMap& fold) {
    if (byte == kSharpS) out += "ss";
    else out += static_cast<char>(fold(byte));
}

}  // namespace

const ByteMap& ForgivingByteFold() {
    // The source writes "living-room" where a person types "living room".
    static const ByteMap fold = ByteMap::Compose(RankingFold(), ByteMap::Replacing('-', ' '));
    return fold;
}

void AppendForgivingFold(Text& out, std::string_view text) {
    const ByteMap& fold = ForgivingByteFold();
    // Room for every byte written out as two, given back at the end: one growth a text
    // instead of one a byte, on every line an index is built from or a line is ranked by.
    const std::size_t start = out.size();
    out.resize(start + 2 * text.size());
    char* to = out.data() + start;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == kSharpS) {
            *to++ = 's';
            *to++ = 's';
        } else {
            *to++ = static_cast<char>(fold(byte));
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

Text ForgivingFold(std::string_view text) {
    Text folded;
    folded.reserve(text.size());
    AppendForgivingFold(folded, text);
    return folded;
}

std::vector<Text> SpellingVariants(std::string_view query) {
    std::vector<Text> variants;
    const Text folded = ForgivingFold(query);
    variants.push_back(folded);

    // Umlauts written out.
    Text writtenOut;
    for (const char c : query) {
        const auto byte = static_cast<unsigned char>(c);
        const auto umlaut = std::find_if(kWrittenOut.begin(), kWrittenOut.end(),
                                         [byte](const WrittenOut& w) { return w.umlaut == byte; });
        if (umlaut != kWrittenOut.end()) writtenOut += umlaut->spelling;
        else AppendFolded(writtenOut, byte, ForgivingByteFold());
    }
    AddOnce(variants, writtenOut);

    // Written-out umlauts as the umlauts' fold, each "ae", "oe", "ue" either kept or turned
    // into its plain letter: every choice but keeping them all, up to kMaxTurnedBack of them.
    std::vector<std::size_t> pairs;
    for (std::size_t at = 0; at + 1 < folded.size() && pairs.size() < kMaxTurnedBack; ++at) {
        const char first = folded[at];
        if ((first == 'a' || first == 'o' || first == 'u') && folded[at + 1] == 'e') {
            pairs.push_back(at);
            ++at;
        }
    }
    for (unsigned choice = 1; choice < (1u << pairs.size()); ++choice) {
        Text variant;
        std::size_t from = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if ((choice & (1u << i)) == 0) continue;
            variant.append(folded, from, pairs[i] + 1 - from);
            from = pairs[i] + 2;  // the "e" is dropped
        }
        variant.append(folded, from);
        AddOnce(variants, std::move(variant));
    }
    return variants;
}

}  // namespace wb
