#include "typo_match.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "forgiving_fold.h"
#include "forgiving_index.h"

namespace wb {

namespace {

constexpr std::size_t kMinLetters = 4;
constexpr std::size_t kTwoEditsFrom = 8;
// Longer queries are compared with no word: their rows would not fit the table below.
constexpr std::size_t kMaxLetters = 64;

using Row = std::array<int, kMaxLetters + 1>;

// One row of the edit table: the cost of turning `word`'s first `depth` letters into each
// prefix of the query, given the rows of the two shorter prefixes.
int FillRow(std::vector<Row>& rows, std::string_view word, std::size_t depth,
            std::string_view query) {
    Row& row = rows[depth];
    const Row& above = rows[depth - 1];
    row[0] = static_cast<int>(depth);
    int smallest = row[0];
    const char letter = word[depth - 1];
    for (std::size_t j = 1; j <= query.size(); ++j) {
        const int cost = letter == query[j - 1] ? 0 : 1;
        int value = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + cost});
        if (depth > 1 && j > 1 && letter == query[j - 2] && word[depth - 2] == query[j - 1])
            value = std::min(value, rows[depth - 2][j - 2] + 1);
        row[j] = value;
        smallest = std::min(smallest, value);
    }
    return smallest;
}

std::size_t CommonPrefix(std::string_view a, std::string_view b) {
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < most && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

int AllowedEdits(std::size_t letters) {
    if (letters < kMinLetters) return 0;
    return letters >= kTwoEditsFrom ? 2 : 1;
}

int EditDistance(std::string_view a, std::string_view b, int limit) {
    const auto gap =
        static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    if (gap > limit || b.size() > kMaxLetters || a.size() > kMaxLetters) return limit + 1;
    std::vector<Row> rows(a.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) rows[0][j] = static_cast<int>(j);
    for (std::size_t depth = 1; depth <= a.size(); ++depth)
        if (FillRow(rows, a, depth, b) > limit) return limit + 1;
    return std::min(rows[a.size()][b.size()], limit + 1);
}

std::vector<NearWord> NearWords(const ForgivingIndex& index, std::string_view query, int limit) {
    std::vector<NearWord> near;
    if (limit <= 0 || !IsOneWord(query) || query.size() > kMaxLetters) return near;
    const std::size_t count = index.wordCount();
    const std::size_t longest = query.size() + static_cast<std::size_t>(limit);

    // The words are sorted, so that neighbours share their first letters and the rows of
    // those letters are kept; once a row is beyond the limit, every word that begins with
    // those letters is, and they are skipped at once.
    std::vector<Row> rows(longest + 1);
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
            if (FillRow(rows, word, depth, query) > limit) {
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

WordSuggestions::WordSuggestions(std::string_view query, std::size_t wanted)
    : foldedQuery_(ForgivingFold(query)),
      limit_(IsOneWord(foldedQuery_) ? AllowedEdits(foldedQuery_.size()) : 0),
      wanted_(wanted) {}

void WordSuggestions::addLine(std::string_view line) {
    if (limit_ == 0) return;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && !IsWordByte(static_cast<unsigned char>(line[at]))) ++at;
        std::size_t end = at;
        while (end < line.size() && IsWordByte(static_cast<unsigned char>(line[end]))) ++end;
        if (end > at) addWord(line.substr(at, end - at));
        at = end;
    }
}

void WordSuggestions::addWord(std::string_view word) {
    if (limit_ == 0) return;
    // Most words differ too much in length to be near; they cost nothing more.
    const std::size_t size = word.size();
    if (size + static_cast<std::size_t>(limit_) < foldedQuery_.size() ||
        size > 2 * (foldedQuery_.size() + static_cast<std::size_t>(limit_)))
        return;
    Text folded = ForgivingFold(word);
    if (folded == foldedQuery_) return;
    const int worst = best_.size() < wanted_ ? limit_ : best_.back().edits - 1;
    if (worst < 0) return;
    const int edits = EditDistance(folded, foldedQuery_, worst);
    if (edits > worst) return;
    for (const Candidate& candidate : best_)
        if (candidate.folded == folded) return;
    const auto place = std::upper_bound(
        best_.begin(), best_.end(), edits,
        [](int value, const Candidate& candidate) { return value < candidate.edits; });
    best_.insert(place, Candidate{Text(word), std::move(folded), edits});
    if (best_.size() > wanted_) best_.pop_back();
}

std::vector<Text> WordSuggestions::words() const {
    std::vector<Text> words;
    for (const Candidate& candidate : best_) words.push_back(candidate.word);
    return words;
}

}  // namespace wb
