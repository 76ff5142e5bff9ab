#pragma once

#include <cstddef>
#include <string_view>

#include "text.h"
#include "trans_list_reader.h"

namespace wb {

// Turns Debian's German-English list into word-list lines "German|English" in Windows-1252,
// one line per sub-entry pair with all its notes, in source order, each ended by CR LF: the
// conversion for users who want the grammar notes. The output is appended to `out`.
//
// Characters Windows-1252 cannot hold and malformed UTF-8 become "?" (wb::Utf8ToCp1252), and so
// do bytes that would break the word list: "|" in the German sub-entry (it would move the field
// separator), CR (it ends a word-list line), Ctrl-Z (it ends the word list's data) and NUL (no
// word holds one) on either side. A "|" in the English sub-entry stays: it belongs to the right
// part. Every replacement is counted in charactersReplaced. A pair with one empty side is written
// ("|house").
class WordListConverter {
public:
    WordListConverter();
    WordListConverter(const WordListConverter&) = delete;
    WordListConverter& operator=(const WordListConverter&) = delete;

    void feed(std::string_view bytes, Text& out);
    // Converts a last line that lacks its LF.
    void finish(Text& out);

    const TransListCounts& readerCounts() const { return reader_.counts(); }
    std::size_t linesWritten() const { return linesWritten_; }
    std::size_t charactersReplaced() const { return charactersReplaced_; }

private:
    void append(const SubEntryPair& pair);
    void appendSubEntry(std::string_view subEntry, bool german);

    TransListReader reader_;
    Text* out_ = nullptr;
    std::size_t linesWritten_ = 0;
    std::size_t charactersReplaced_ = 0;
};

}  // namespace wb
