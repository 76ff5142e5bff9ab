#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// The notes a dictionary field carries beside its words: {...} gender, word class and forms,
// [...] region and subject, (...) explanations, <...> search keywords and other spellings, and
// /.../ abbreviations or pronunciations. Brackets nest within their own kind; a "/" opens a note
// only at the start of a word and closes it only at the end of one, so "km/h" and "und/oder"
// are words. All work on UTF-8 (or any ASCII-compatible) bytes.

// The position just after the note that opens at `at`, or npos when no note opens there. A
// "{", "[" or "(" that is never closed opens a note that runs to the end of the text.
std::size_t NoteEnd(std::string_view text, std::size_t at);

// `text` cut at every `separator` (not empty) that stands outside the notes.
std::vector<std::string_view> SplitOutsideNotes(std::string_view text, std::string_view separator);

// `field` without its notes; runs of blanks left behind become one blank, and the blanks at
// either end go.
std::string WithoutNotes(std::string_view field);

// The notes of `field` that open with one of the bytes in `openers` ("{", "/" or "<"), as they
// stand, one blank between them; empty when it has none. A note that is never closed is left
// out: it would run to the end of the field.
std::string KeptNotes(std::string_view field, std::string_view openers);

}  // namespace wb
