#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wb {

class GuardedMapping;

// The word list's side file of notes: the grammar and the pronunciation the source gives for
// the words of a line, which the word list itself leaves out. It stands beside the list
// (NotesPathOf) and is made, replaced and removed with it by the importer. After a header
// (kListNotesHeader) come lines ended by LF, sorted by their bytes up to the first TAB:
//
//   German|translation TAB notes of the German word TAB notes of the translation LF
//
// The first field is the word list's line as it stands there (Windows-1252, without its line
// end); the notes are UTF-8 as the source gives them ("{n}", "/haUs/ <neut, n, sg>"), either
// may be empty. Only lines with notes are there.
inline constexpr std::string_view kListNotesHeader =
    "# woerterbuch-import notes 1\n"
    "# Each line: the word list's line TAB the German word's notes TAB the translation's\n"
    "# notes, sorted by the word list's line; made with the list, never edited.\n"
    "\n";

// "woerter.txt.notes" for "woerter.txt".
inline std::string NotesPathOf(const std::string& wordList) { return wordList + ".notes"; }

// The notes of one line: UTF-8, each empty when the source gives none.
struct PairNotes {
    std::string german;
    std::string translation;
    bool operator==(const PairNotes&) const = default;
};

// Answers which notes a line of the word list has, from the side file mapped, so that only the
// pages a query reads stay in memory. Anyone can damage the file: one that is missing,
// unreadable, or without the header has no notes; in a damaged one a line's notes may be wrong
// or missing, never read outside the file, and one cut short or written over while mapped has
// none from then on.
class ListNotes {
public:
    // No notes.
    ListNotes();
    // The notes of the side file at `path`; none when it cannot be read.
    explicit ListNotes(const std::string& path);
    ~ListNotes();
    ListNotes(ListNotes&&) noexcept;
    ListNotes& operator=(ListNotes&&) noexcept;

    // The notes of the line "left|right"; nothing when it has none.
    [[nodiscard]] std::optional<PairNotes> find(std::string_view left,
                                                std::string_view right) const;
    [[nodiscard]] bool empty() const { return mapping_ == nullptr; }
    // Gives back the pages queries read, while nothing is asked; later queries read them again.
    void releasePages() const;

private:
    std::unique_ptr<GuardedMapping> mapping_;
};

}  // namespace wb
