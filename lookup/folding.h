#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text.h"

namespace wb {

// Folding and lowering: where both apply, their order decides what an upper-case accented
// letter becomes. Folding first and lowering second turns Ä into a; lowering first and folding
// second leaves Ä to LowerAscii and then folds it to an upper-case A. The three searches each
// use their own orders, and this is the one place that says which:
// - The window's search and woerterbuch-lookup (LineMatcher): the query is folded first and
//   lowered second, the list's side lowered first and folded second, so that with case and
//   accents both ignored a list's Ä stays A there, which no lowered query holds.
// - The ranked search (RankingFold): both sides folded first and lowered second,
//   so that Ä, ä, A and a all become a.
// - The desktop search (ForgivingFold, forgiving_fold.h): the ranked search's order, and ß
//   written ss.

// The accent table: the byte at position i of AccentedLetters folds to the byte at
// position i of PlainLetters.
extern const std::string_view AccentedLetters;
extern const std::string_view PlainLetters;

// Replaces every accented letter of the table by its plain letter; the length never changes.
[[nodiscard]] Text FoldAccents(const Text& text);

// Lowers A to Z only; bytes from 0x80 up (Ä, É, ...) stay as they are.
[[nodiscard]] Text LowerAscii(const Text& text);

// A byte-to-byte map, applied in one pass over a buffer.
class ByteMap {
public:
    [[nodiscard]] static ByteMap Identity();
    [[nodiscard]] static ByteMap Accents();    // FoldAccents
    [[nodiscard]] static ByteMap LowerCase();  // LowerAscii
    // Every byte itself but `from`, which becomes `to`.
    [[nodiscard]] static ByteMap Replacing(unsigned char from, unsigned char to);
    // The map that applies `first`, then `second`.
    [[nodiscard]] static ByteMap Compose(const ByteMap& first, const ByteMap& second);

    unsigned char operator()(unsigned char byte) const { return table_[byte]; }
    bool isIdentity() const;
    void apply(const char* from, std::size_t size, char* to) const;

private:
    std::array<unsigned char, 256> table_{};
};

// Blind to accents and case alike, in the ranked search's order: Ä, ä, A and a all become a.
[[nodiscard]] const ByteMap& RankingFold();

}  // namespace wb
