// The desktop search of a word list line by line, as it searches a list too large to index:
//   woerterbuch-line-by-line-bench LIST RUNS QUERY...
// Queries are UTF-8. The base forms are loaded as the provider loads them (Hunspell's
// dictionaries and the irregular forms of the default import source) before anything is timed.
// Prints, per query: the number of rows handed out (at most 20), the median and the fastest of
// RUNS timed searches after one untimed one, then the first five rows as "right : left [tier]",
// the translation marked with "*". With LIST given as index:PATH the same queries are answered
// from the index of PATH instead; with compare:PATH both ways, and what is said per query is
// whether the rows line by line are those of the index without its typing errors (NearWord),
// and the first row where they are not.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base_forms.h"
#include "cp1252.h"
#include "forgiving_search.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kRows = 20;
constexpr std::size_t kRowsShown = 5;

double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

std::string Shown(const wb::ForgivingMatch& match) {
    const bool leftIsTranslation = match.translation == wb::Side::Left;
    std::string shown = leftIsTranslation ? "" : "*";
    shown.append(wb::Cp1252ToUtf8(match.right)).append(" : ").append(leftIsTranslation ? "*" : "");
    shown.append(wb::Cp1252ToUtf8(match.left)).append(" [");
    return shown.append(std::to_string(static_cast<int>(match.tier))).append("]");
}

std::vector<std::string> AllShown(const std::vector<wb::ForgivingMatch>& matches) {
    std::vector<std::string> shown;
    for (const wb::ForgivingMatch& match : matches) shown.push_back(Shown(match));
    return shown;
}

int Compare(const std::string& list, const std::shared_ptr<const wb::BaseForms>& forms,
            const std::vector<std::string>& queries) {
    const auto loader = [forms] { return forms; };
    wb::ForgivingSearch indexed(list, loader);
    wb::ForgivingSearch lineByLine(list, loader, {}, wb::HostFileSystem(), 0);
    indexed.prepare();
    lineByLine.prepare();
    if (!indexed.indexed()) {
        std::printf("%s could not be indexed\n", list.c_str());
        return 1;
    }
    int differing = 0;
    for (const std::string& utf8 : queries) {
        const wb::Text query = wb::Utf8ToCp1252(utf8);
        // The index's rows without its typing errors, as many as the line by line search
        // hands out at most.
        std::vector<wb::ForgivingMatch> fromTheIndex;
        std::size_t near = 0;
        for (std::size_t asked = kRows;; asked += near) {
            fromTheIndex = indexed.search(query, asked);
            const std::size_t got = fromTheIndex.size();
            near = std::erase_if(fromTheIndex, [](const wb::ForgivingMatch& match) {
                return match.tier == wb::ForgivingTier::NearWord;
            });
            if (fromTheIndex.size() >= kRows || got < asked || near == 0) break;
        }
        if (fromTheIndex.size() > kRows) fromTheIndex.resize(kRows);
        const std::vector<std::string> expected = AllShown(fromTheIndex);
        const std::vector<std::string> got = AllShown(lineByLine.search(query, kRows));
        std::size_t row = 0;
        while (row < expected.size() && row < got.size() && got[row] == expected[row]) ++row;
        const bool same = got == expected;
        std::printf("%-14s %2zu rows, %zu of the index's typing errors left out: %s\n",
                    utf8.c_str(), got.size(), near, same ? "the index's rows" : "differs");
        if (!same) {
            ++differing;
            std::printf("    row %zu: %s instead of %s\n", row,
                        row < got.size() ? got[row].c_str() : "nothing",
                        row < expected.size() ? expected[row].c_str() : "nothing");
        }
    }
    return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s [index:]LIST RUNS QUERY...\n", argv[0]);
        return 2;
    }
    std::string list = argv[1];
    const bool fromIndex = list.starts_with("index:");
    const bool compare = list.starts_with("compare:");
    if (fromIndex) list.erase(0, 6);
    if (compare) list.erase(0, 8);
    const int runs = std::max(1, std::atoi(argv[2]));
    const std::shared_ptr<const wb::BaseForms> forms = wb::LoadBaseForms(WB_DEFAULT_IMPORT_SOURCE);
    if (compare) return Compare(list, forms, std::vector<std::string>(argv + 3, argv + argc));
    wb::ForgivingSearch search(
        list, [forms] { return forms; }, {}, wb::HostFileSystem(),
        fromIndex ? wb::ForgivingSearch::kMaxIndexedBytes : 0);
    search.prepare();
    std::printf("%s, %s\n", list.c_str(), search.indexed() ? "from the index" : "line by line");
    for (int i = 3; i < argc; ++i) {
        const wb::Text query = wb::Utf8ToCp1252(argv[i]);
        std::vector<wb::ForgivingMatch> matches = search.search(query, kRows);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const Clock::time_point start = Clock::now();
            matches = search.search(query, kRows);
            times.push_back(Milliseconds(Clock::now() - start));
        }
        std::sort(times.begin(), times.end());
        std::printf("%-14s %2zu rows  median %8.1f ms  fastest %8.1f ms\n", argv[i], matches.size(),
                    times[times.size() / 2], times.front());
        for (std::size_t row = 0; row < std::min(kRowsShown, matches.size()); ++row)
            std::printf("    %s\n", Shown(matches[row]).c_str());
    }
    return 0;
}
