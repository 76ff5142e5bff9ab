#pragma once

#include <QString>

#include "forgiving_search.h"

namespace wb {

// The part of a shown field that answered the query: characters of the QString.
struct MarkedSpan {
    qsizetype start = 0;
    qsizetype length = 0;  // 0: nothing marked
    bool operator==(const MarkedSpan&) const = default;
};

// One answer of the quick window: the German field and the other language's, as shown, each
// with what matched marked, and the word list it came from (several lists may answer).
struct QuickRow {
    QString german;
    QString other;
    MarkedSpan germanMark;
    MarkedSpan otherMark;
    // The grammar and the pronunciation the source gives for each field ("{n}", "/haUs/"),
    // shown after it; empty where it gives none.
    QString germanNotes;
    QString otherNotes;
    bool translationIsGerman = false;  // the query was found in the other field
    QString listName;
    QString listLabel;  // its languages as shown ("Französisch"); empty for the only list
    ForgivingTier tier = ForgivingTier::Anywhere;

    // What Enter and Ctrl+C copy: the field the query was not found in, or the field the
    // line has when the other is empty.
    const QString& translation() const;
};

// A line found for `query` (as typed) in the list named `listName`: the left field is the
// German one.
[[nodiscard]] QuickRow RowOf(const ForgivingMatch& match, const QString& query,
                             const QString& listName);

// Where `query` stands in `field`, accents and case forgiven (Haeuser and ß are not: their
// spellings differ in length); when it stands nowhere, the word of the field nearest to it
// within a few edits (a base form, a typing error); otherwise nothing. A field that is all
// one of these is marked whole. Blank queries mark nothing.
[[nodiscard]] MarkedSpan MatchedSpan(const QString& field, const QString& query);

// The word (letters and digits, and the hyphens and apostrophes between them) of `text` at
// character `position`; empty at a blank or punctuation, or outside the text.
[[nodiscard]] QString WordAt(const QString& text, qsizetype position);

}  // namespace wb
