#include "near_words.h"

#include <algorithm>

#include "edit_distance.h"
#include "forgiving_index.h"
#include "word_bytes.h"

namespace wb {

namespace {

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < most && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

std::vector<NearWord> NearWords(const ForgivingIndex& index, std::string_view query, int limit) {
    std::vector<NearWord> near;
    if (limit <= 0 || !IsOneWord(query) || query.size() > kMaxEditLetters) return near;
    const std::size_t count = index.wordCount();
    const std::size_t longest = query.size() + static_cast<std::size_t>(limit);

    // The words are sorted, so that neighbours share their first letters and the rows of
    // those letters are kept; once a row is beyond the limit, every word that begins with
    // those letters is, and they are skipped at once.
    std::vector<EditRow> rows(longest + 1);
    for (std::size_t j = 0; j <= query.size(); ++j) rows[0][j] = static_cast<int>(j);
    std::string_view rowsOf;    // the word the valid rows belong to
    std::size_t validRows = 0;  // rows 1 to validRows hold rowsOf's first letters

    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view word = index.word(i);
        std::size_t depth = std::min(CommonPrefix(rowsOf, word), validRows);
        const std::size_t end = std::min(word.size(), longest);
        bool beyond = false;
        while (depth < end) {
            ++depth;
            if (FillEditRow(rows.data(), word, depth, query) > limit) {
                beyond = true;
                break;
            }
        }
        rowsOf = word;
        if (beyond) {
            validRows = depth - 1;
            const std::string_view stem = word.substr(0, depth);
            // The words that begin with `stem` follow this one; most runs are short.
            std::size_t next = i + 1;
            while (next < count && next < i + 8 && index.word(next).starts_with(stem)) ++next;
            if (next == i + 8) {
                std::size_t low = next, high = count;
                while (low < high) {
                    const std::size_t middle = low + (high - low) / 2;
                    if (index.word(middle).starts_with(stem)) low = middle + 1;
                    else high = middle;
                }
                next = low;
            }
            i = next - 1;
            continue;
        }
        validRows = depth;
        if (word.size() > longest || word == query) continue;
        const int edits = rows[word.size()][query.size()];
        if (edits <= limit) near.push_back({word, edits, 0});
    }
    for (NearWord& word : near) {
        Text sortedWord(word.word), sortedQuery(query);
        std::sort(sortedWord.begin(), sortedWord.end());
        std::sort(sortedQuery.begin(), sortedQuery.end());
        std::size_t matched = 0;
        for (const char c : word.word)
            if (matched < query.size() && query[matched] == c) ++matched;
        word.kind = sortedWord == sortedQuery ? 0 : matched == query.size() ? 1 : 2;
    }
    std::stable_sort(near.begin(), near.end(), [](const NearWord& a, const NearWord& b) {
        return a.edits != b.edits ? a.edits < b.edits : a.kind < b.kind;
    });
    return near;
}

}  // namespace wb
