/*
 * Cuts a selection down to one tidy line, checking its raw size, then its characters, then the
 * length of the line taken.
 */
#include "selection_query.h"

#include "cp1252.h"

namespace wb {

namespace {

bool IsLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

}  // namespace

SelectionQuery QueryFromSelection(const QString& selection) {
    const QString trimmed = selection.trimmed();
    // Within the limit, blanks and line ends may still be many: looked at up to four times it.
    if (trimmed.size() > kMaxSelectionChars * 4) return {{}, SelectionQuery::Problem::TooLong};
    // All lines are checked, not just the first: a control character in the third refuses the
    // whole selection.
    for (const QChar c : trimmed) {
        if (IsLineEnd(c) || c == QLatin1Char('\t')) continue;
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter ||
            c == QChar::Null)
            return {{}, SelectionQuery::Problem::NotText};
    }
    SelectionQuery result;
    qsizetype lineEnd = 0;
    while (lineEnd < trimmed.size() && !IsLineEnd(trimmed[lineEnd])) ++lineEnd;
    result.query = trimmed.left(lineEnd).simplified();
    if (lineEnd < trimmed.size()) result.problem = SelectionQuery::Problem::ManyLines;
    // Measured after tidying, so a line of 300 characters passes if 150 remain once its blanks are
    // made one.
    if (result.query.size() > kMaxSelectionChars) return {{}, SelectionQuery::Problem::TooLong};
    // Only one problem is reported, and ManyLines goes before NotInList.
    if (result.problem == SelectionQuery::Problem::None &&
        !Utf8ToCp1252Exactly(result.query.toStdString()))
        result.problem = SelectionQuery::Problem::NotInList;
    return result;
}

}  // namespace wb
