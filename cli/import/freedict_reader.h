#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// One article of a FreeDict dictionary as dictd serves it: the headword line ("Aal /ˈɑːl/
// <n>"), and its translation lines without their sense numbers ("1. abaco" gives "abaco"),
// as UTF-8 with all their notes.
struct FreeDictArticle {
    std::string_view headwordLine;
    std::vector<std::string_view> translationLines;
};

struct FreeDictCounts {
    std::size_t articles = 0;              // handed on, each once
    std::size_t indexLines = 0;            // not empty and not the dictionary's description
    std::size_t brokenIndexLines = 0;      // not "headword TAB offset TAB length" in range,
                                           // or overlapping another article
    std::size_t firstBrokenIndexLine = 0;  // the lowest line number, 0 when none
};

// Reads a dictionary in dictd's format: an index of lines "headword TAB offset TAB length"
// (numbers in dictd's base64 digits A-Z a-z 0-9 + /) into the article data (dictzip's
// .dict.dz is gzip, read whole). Several headwords of the index may point to one article;
// each article is handed on once, in the order of the data. An index line that points outside
// the data, or to an article that overlaps the one before it in the data, is broken. The index
// entries of the dictionary's own description ("00database..." and "00-database-...") are
// skipped.
//
// In an article the first line is the headword line. Translation lines are those that start
// without a blank, and those that start with one blank and "[" (a subject label); lines
// indented otherwise are synonyms, cross references, notes and examples. The first
// translation line always counts; later ones only when they carry a sense number ("2. ..."),
// since some dictionaries follow the translation with a definition in the headword's
// language.
class FreeDictReader {
public:
    using Sink = std::function<void(const FreeDictArticle&)>;

    // `index` and `data` (the inflated .dict) stay owned by the caller.
    FreeDictReader(std::string_view index, std::string_view data) : index_(index), data_(data) {}

    void read(const Sink& sink);

    const FreeDictCounts& counts() const { return counts_; }

private:
    std::string_view index_;
    std::string_view data_;
    FreeDictCounts counts_;
};

// The translation lines of one article's text, as FreeDictReader hands them on.
FreeDictArticle ParseFreeDictArticle(std::string_view article);

}  // namespace wb
