/*
 * Feeds source bytes to the list reader, which hands each pair to append(); the pair is then
 * written as one Windows-1252 line to the text that the current call was given.
 */
#include "full_list_conversion.h"

#include "cp1252.h"
#include "line_ends.h"

namespace wb {

namespace {
bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

WordListConverter::WordListConverter()
    : reader_([this](const SubEntryPair& pair) { append(pair); }) {}

void WordListConverter::appendSubEntry(std::string_view subEntry, bool german) {
    Text& out = *out_;
    const std::size_t start = out.size();
    // ASCII bytes are the same in both encodings, so no conversion is needed.
    if (IsAscii(subEntry)) {
        out.append(subEntry);
    } else {
        std::size_t replaced = 0;
        out.append(Utf8ToCp1252(subEntry, &replaced));
        charactersReplaced_ += replaced;
    }
    // Looks only at the bytes just added, so the "|" and line end that append() writes stay; a
    // German "a|b" becomes "a?b".
    for (std::size_t i = start; i < out.size(); ++i) {
        const char c = out[i];
        if (c == kCarriageReturn || c == '\x1A' || c == '\0' || (german && c == '|')) {
            out[i] = '?';
            ++charactersReplaced_;
        }
    }
}

void WordListConverter::append(const SubEntryPair& pair) {
    appendSubEntry(pair.german, true);
    *out_ += '|';
    appendSubEntry(pair.english, false);
    *out_ += kLineEnd;
    ++linesWritten_;
}

void WordListConverter::feed(std::string_view bytes, Text& out) {
    out_ = &out;
    reader_.feed(bytes);
    out_ = nullptr;
}

void WordListConverter::finish(Text& out) {
    out_ = &out;
    reader_.finish();
    out_ = nullptr;
}

}  // namespace wb
