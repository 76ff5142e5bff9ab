#include "note_cleaning.h"

namespace wb {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsPunctuation(char c) {
    return c == ',' || c == '.' || c == ';' || c == ':' || c == '!' || c == '?';
}

char CloserOf(char opener) {
    switch (opener) {
        case '{': return '}';
        case '[': return ']';
        case '(': return ')';
        case '<': return '>';
        default: return '\0';
    }
}

std::size_t BracketNoteEnd(std::string_view text, std::size_t at) {
    const char opener = text[at];
    const char closer = CloserOf(opener);
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == opener) {
            ++depth;
        } else if (text[i] == closer && --depth == 0) {
            return i + 1;
        }
    }
    // "<" also stands for "less than"; only a closed pair is a note.
    return opener == '<' ? std::string_view::npos : text.size();
}

bool EndsSlashNote(std::string_view text, std::size_t at) {
    if (at + 1 == text.size()) return true;
    const char next = text[at + 1];
    return IsBlank(next) || next == ';' || next == ',' || next == '|' || next == ')';
}

std::size_t SlashNoteEnd(std::string_view text, std::size_t at) {
    if (at > 0 && !IsBlank(text[at - 1])) return std::string_view::npos;
    if (at + 1 >= text.size() || IsBlank(text[at + 1]) || text[at + 1] == '/')
        return std::string_view::npos;
    // "/a/c/" (account) is one note: it closes at the first "/" that ends a word.
    for (std::size_t close = text.find('/', at + 1); close != std::string_view::npos;
         close = text.find('/', close + 1)) {
        if (EndsSlashNote(text, close)) return close + 1;
    }
    return std::string_view::npos;
}
}  // namespace

std::size_t NoteEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::string_view::npos;
    if (text[at] == '/') return SlashNoteEnd(text, at);
    if (CloserOf(text[at]) != '\0') return BracketNoteEnd(text, at);
    return std::string_view::npos;
}

std::vector<std::string_view> SplitOutsideNotes(std::string_view text,
                                                std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t noteEnd = NoteEnd(text, i);
        if (noteEnd != std::string_view::npos) {
            i = noteEnd;
        } else if (text.substr(i).starts_with(separator)) {
            pieces.push_back(text.substr(start, i - start));
            i += separator.size();
            start = i;
        } else {
            ++i;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string WithoutNotes(std::string_view field) {
    std::string words;
    words.reserve(field.size());
    bool blankPending = false;
    bool afterNote = false;
    std::size_t i = 0;
    while (i < field.size()) {
        const std::size_t noteEnd = NoteEnd(field, i);
        if (noteEnd != std::string_view::npos) {
            // A note glued to a word ("beam(s)/beam") joins what stands on either side; the
            // blanks around a free-standing note still leave one blank.
            i = noteEnd;
            afterNote = true;
            continue;
        }
        const char c = field[i++];
        if (IsBlank(c)) {
            blankPending = true;
            continue;
        }
        // "selbstverständlich [ugs.], dass": the blank before the note goes with it.
        if (blankPending && !words.empty() && !(afterNote && IsPunctuation(c))) words += ' ';
        blankPending = false;
        afterNote = false;
        words += c;
    }
    return words;
}

std::vector<std::string> CleanSynonyms(std::string_view subEntry, std::string_view separator) {
    std::vector<std::string> synonyms;
    for (const std::string_view piece : SplitOutsideNotes(subEntry, separator)) {
        std::string words = WithoutNotes(piece);
        if (!words.empty()) synonyms.push_back(std::move(words));
    }
    return synonyms;
}

}  // namespace wb
