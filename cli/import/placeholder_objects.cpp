/*
 * Takes words off the front of a view of the synonym, placeholders before a German verb and after
 * an English one, and returns the whole synonym once the pattern breaks.
 */
#include "placeholder_objects.h"

#include <algorithm>
#include <array>

namespace wb {

namespace {
constexpr std::array<std::string_view, 6> kGermanPlaceholders = {"etw.", "jdn.",      "jdm.",
                                                                 "jds.", "jdn./etw.", "etw./jdn."};
constexpr std::array<std::string_view, 4> kEnglishPlaceholders = {"sth.", "sb.", "sb./sth.",
                                                                  "sth./sb."};

// The full stop keeps a third placeholder from passing as the verb: "jdm. etw. jds." stays whole.
bool IsOneWord(std::string_view text) {
    return !text.empty() && text.find(' ') == std::string_view::npos && text.back() != '.';
}

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Cuts the first word off `text`; empty when there is none.
std::string_view TakeWord(std::string_view& text) {
    // Two blanks in a row give an empty word, which matches no placeholder.
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}
}  // namespace

std::string WithoutGermanPlaceholders(std::string_view synonym) {
    std::string_view rest = synonym;
    int placeholders = 0;
    while (placeholders < 2) {
        // Taken from a copy, so that `rest` still holds the verb when the word is no placeholder.
        std::string_view after = rest;
        if (!IsOneOf(TakeWord(after), kGermanPlaceholders)) break;
        rest = after;
        ++placeholders;
    }
    if (placeholders == 0 || !IsOneWord(rest)) return std::string(synonym);
    return std::string(rest);
}

std::string WithoutEnglishPlaceholders(std::string_view synonym) {
    std::string_view rest = synonym;
    if (TakeWord(rest) != "to") return std::string(synonym);
    const std::string_view verb = TakeWord(rest);
    if (!IsOneWord(verb) || rest.empty()) return std::string(synonym);
    // The count is checked before a word is taken, so a third word after the verb leaves the text
    // whole; "to give sb. sth." empties `rest` after two.
    for (int placeholders = 0; !rest.empty(); ++placeholders)
        if (placeholders == 2 || !IsOneOf(TakeWord(rest), kEnglishPlaceholders))
            return std::string(synonym);
    return "to " + std::string(verb);
}

}  // namespace wb
