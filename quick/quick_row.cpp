#include "quick_row.h"

#include "cp1252.h"
#include "edit_distance.h"

namespace wb {

namespace {

// Control characters would show as nothing, or break a row; each becomes a blank.
QString ShownField(std::string_view bytes) {
    QString shown = QString::fromStdString(Cp1252ToShownUtf8(bytes));
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return shown;
}

// One character for one: the letter without its accent, in lower case, so that positions in
// the folded text are positions in the shown one.
QString FoldedSameLength(const QString& text) {
    QString folded = text;
    for (QChar& c : folded) {
        const QString decomposed = c.decomposition();
        if (!decomposed.isEmpty() && c.decompositionTag() == QChar::Canonical) c = decomposed[0];
        c = c.toCaseFolded();
    }
    return folded;
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber(); }
bool IsJoiner(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('\''); }

}  // namespace

const QString& QuickRow::translation() const {
    const QString& wanted = translationIsGerman ? german : other;
    return wanted.isEmpty() ? (translationIsGerman ? other : german) : wanted;
}

QuickRow RowOf(const ForgivingMatch& match, const QString& query, const QString& listName) {
    QuickRow row;
    row.german = ShownField(match.left);
    row.other = ShownField(match.right);
    row.translationIsGerman = match.translation == Side::Left;
    row.listName = listName;
    row.tier = match.tier;
    // Only the field the query was found in is marked.
    if (row.translationIsGerman) row.otherMark = MatchedSpan(row.other, query);
    else row.germanMark = MatchedSpan(row.german, query);
    return row;
}

MarkedSpan MatchedSpan(const QString& field, const QString& query) {
    const QString wanted = FoldedSameLength(query.simplified());
    if (wanted.isEmpty() || field.isEmpty()) return {};
    const QString folded = FoldedSameLength(field);
    if (const qsizetype at = folded.indexOf(wanted); at >= 0) return {at, wanted.size()};
    // A base form or a typing error: the word nearest to the query.
    const std::string foldedQuery = wanted.toStdString();
    const int limit = std::max(2, static_cast<int>(wanted.size() / 3));
    MarkedSpan best;
    int bestEdits = limit + 1;
    for (qsizetype i = 0; i < folded.size();) {
        if (!IsWordChar(folded[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < folded.size() && IsWordChar(folded[end])) ++end;
        const int edits = EditDistance(folded.mid(i, end - i).toStdString(), foldedQuery, limit);
        if (edits < bestEdits) {
            bestEdits = edits;
            best = {i, end - i};
        }
        i = end;
    }
    return best;
}

QString WordAt(const QString& text, qsizetype position) {
    if (position < 0 || position >= text.size() || !IsWordChar(text[position])) return {};
    qsizetype start = position;
    while (start > 0 && (IsWordChar(text[start - 1]) ||
                         (IsJoiner(text[start - 1]) && start > 1 && IsWordChar(text[start - 2]))))
        --start;
    qsizetype end = position;
    while (end < text.size() &&
           (IsWordChar(text[end]) ||
            (IsJoiner(text[end]) && end + 1 < text.size() && IsWordChar(text[end + 1]))))
        ++end;
    return text.mid(start, end - start);
}

}  // namespace wb
