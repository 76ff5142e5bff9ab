#include "note_cleaning.h"

#include "blanks.h"

namespace wb {

namespace {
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

// Finds the notes of one text as a walk from its start to its end asks for them. Asked at
// every position, a plain scan runs to the end of the text from each "<" that is never closed
// and from each "/" that never closes a note, which takes time quadratic in the length of a
// long field; the finder keeps what such a scan found, so that a whole walk takes linear time.
class NoteFinder {
public:
    explicit NoteFinder(std::string_view text) : text_(text) {}

    // As NoteEnd.
    std::size_t noteEnd(std::size_t at) {
        if (at >= text_.size()) return npos;
        if (text_[at] == '/') return slashNoteEnd(at);
        if (text_[at] == '<') return angleNoteEnd(at);
        if (CloserOf(text_[at]) != '\0') return BracketNoteEnd(text_, at);
        return npos;
    }

private:
    static constexpr std::size_t npos = std::string_view::npos;

    std::size_t angleNoteEnd(std::size_t at) {
        if (angleEnds_.empty()) {
            const std::size_t end = BracketNoteEnd(text_, at);
            if (end != npos) return end;
            matchAngles();
        }
        return angleEnds_[at];
    }

    // The end of the note of every "<", npos for those never closed: a "<" is closed by the
    // first ">" after which as many ">" as "<" follow it.
    void matchAngles() {
        angleEnds_.assign(text_.size(), npos);
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '<') {
                open.push_back(i);
            } else if (text_[i] == '>' && !open.empty()) {
                angleEnds_[open.back()] = i + 1;
                open.pop_back();
            }
        }
    }

    std::size_t slashNoteEnd(std::size_t at) {
        if (at > 0 && !IsBlank(text_[at - 1])) return npos;
        if (at + 1 >= text_.size() || IsBlank(text_[at + 1]) || text_[at + 1] == '/') return npos;
        // "/a/c/" (account) is one note: it closes at the first "/" that ends a word.
        const std::size_t close = closingSlashFrom(at + 1);
        return close == npos ? npos : close + 1;
    }

    // The first "/" at or after `from` that ends a word, or npos.
    std::size_t closingSlashFrom(std::size_t from) {
        if (slashFrom_ != npos && from >= slashFrom_ &&
            (slashClose_ == npos || from <= slashClose_))
            return slashClose_;
        slashFrom_ = from;
        slashClose_ = npos;
        for (std::size_t close = text_.find('/', from); close != npos;
             close = text_.find('/', close + 1)) {
            if (EndsSlashNote(text_, close)) {
                slashClose_ = close;
                break;
            }
        }
        return slashClose_;
    }

    std::string_view text_;
    std::vector<std::size_t> angleEnds_;  // by position; made when a "<" is never closed
    // The first "/" at or after slashFrom_ that ends a word is slashClose_ (npos: none).
    std::size_t slashFrom_ = npos;
    std::size_t slashClose_ = npos;
};
}  // namespace

std::size_t NoteEnd(std::string_view text, std::size_t at) { return NoteFinder(text).noteEnd(at); }

std::vector<std::string_view> SplitOutsideNotes(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    NoteFinder notes(text);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t noteEnd = notes.noteEnd(i);
        if (noteEnd != std::string_view::npos) {
            i = noteEnd;
        } else if (text[i] == separator.front() && text.substr(i).starts_with(separator)) {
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
    NoteFinder notes(field);
    bool blankPending = false;
    bool afterNote = false;
    std::size_t i = 0;
    while (i < field.size()) {
        const std::size_t noteEnd = notes.noteEnd(i);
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

std::string KeptNotes(std::string_view field, std::string_view openers) {
    std::string kept;
    NoteFinder notes(field);
    for (std::size_t i = 0; i < field.size();) {
        const std::size_t noteEnd = notes.noteEnd(i);
        if (noteEnd == std::string_view::npos) {
            ++i;
            continue;
        }
        const std::string_view note = field.substr(i, noteEnd - i);
        const char closer = note[0] == '/' ? '/' : CloserOf(note[0]);
        if (openers.find(note[0]) != std::string_view::npos && note.size() > 1 &&
            note.back() == closer) {
            if (!kept.empty()) kept += ' ';
            kept += note;
        }
        i = noteEnd;
    }
    return kept;
}

}  // namespace wb
