#pragma once

#include <QString>

namespace wb {

// What a selection gives the query field, and why it gives less than it holds.
struct SelectionQuery {
    enum class Problem {
        None,
        TooLong,    // more than kMaxSelectionChars: nothing is taken
        NotText,    // control characters other than line ends and tabs: nothing is taken
        ManyLines,  // the first line that holds something is taken
        NotInList,  // characters no word list holds (Windows-1252 cannot): taken, finds nothing
    };
    QString query;
    Problem problem = Problem::None;
};

// A word or a phrase is short; a longer selection is a page, not something to look up.
inline constexpr qsizetype kMaxSelectionChars = 200;

// The query a selection (or the clipboard's text) gives: blanks around and between words
// made one. Never looks at more than the first kMaxSelectionChars * 4 characters, whatever
// the selection's size.
[[nodiscard]] SelectionQuery QueryFromSelection(const QString& selection);

}  // namespace wb
