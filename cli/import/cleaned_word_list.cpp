#include "cleaned_word_list.h"

#include <algorithm>

#include "blanks.h"
#include "note_cleaning.h"
#include "placeholder_objects.h"

namespace wb {

namespace {
constexpr std::string_view kTransSynonymSeparator = "; ";
constexpr std::string_view kFreeDictSynonymSeparator = ", ";
constexpr std::uint8_t kLastPlace = UINT8_MAX;
constexpr std::uint64_t kMost16Bits = 0xFFFF;
constexpr std::uint64_t kMost24Bits = 0xFFFFFF;

// Some FreeDict dictionaries made from Wiktionary keep the target of a link after its word
// ("zig#zig", "kaki#Adjektiv_2"): the word stays, "#" and the target up to the next blank go.
std::string WithoutLinkTargets(std::string text) {
    std::size_t at = 0;
    while ((at = text.find('#', at)) != std::string::npos) {
        std::size_t end = at + 1;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        if (at == 0 || IsBlank(text[at - 1]) || end == at + 1) {
            at = end;
            continue;
        }
        text.erase(at, end - at);
    }
    return text;
}
}  // namespace

void LeftOutPairs::add(const std::string& source) {
    ++count;
    if (firstSources.size() < kSourcesNamed &&
        std::find(firstSources.begin(), firstSources.end(), source) == firstSources.end())
        firstSources.push_back(source);
}

void CleanedWordList::addPairs(const std::vector<std::string>& left,
                               const std::vector<std::string>& right, const std::string& source,
                               const std::vector<std::uint8_t>* places, PlacesOf placesOf) {
    if (left.empty() || right.empty()) return;
    strength_.addSubEntry(left, right);
    std::size_t pairs = 0;
    for (std::size_t l = 0; l < left.size(); ++l) {
        for (std::size_t r = 0; r < right.size(); ++r) {
            if (pairs++ == kMostPairsPerSubEntry) {
                cutSubEntries_.add(source);
                return;
            }
            switch (builder_.add(left[l], right[r])) {
                case WordListBuilder::Added::New:
                    pairOfLine_.push_back(strength_.pairOf(l, r));
                    placeOfLine_.push_back(places == nullptr            ? 0
                                           : placesOf == PlacesOf::Left ? (*places)[l]
                                                                        : (*places)[r]);
                    break;
                case WordListBuilder::Added::NotInWindows1252: notInWindows1252_.add(source); break;
                case WordListBuilder::Added::BreaksLine: breakingTheLine_.add(source); break;
                // Every pair once; a pair with an empty field is none.
                case WordListBuilder::Added::Duplicate:
                case WordListBuilder::Added::Empty: break;
            }
        }
    }
}

void CleanedWordList::add(const SubEntryPair& pair) {
    std::vector<std::string> german = CleanSynonyms(pair.german, kTransSynonymSeparator);
    if (german.empty()) return;
    std::vector<std::string> english = CleanSynonyms(pair.english, kTransSynonymSeparator);
    for (std::string& synonym : german) synonym = WithoutGermanPlaceholders(synonym);
    for (std::string& synonym : english) synonym = WithoutEnglishPlaceholders(synonym);
    addPairs(german, english, "line " + std::to_string(pair.lineNumber));
}

void CleanedWordList::add(const FreeDictArticle& article, bool germanTranslations) {
    std::vector<std::string> headword;
    std::string word = WithoutNotes(article.headwordLine);
    if (word.empty()) return;
    headword.push_back(word);
    std::vector<std::string> translations;
    for (const std::string_view line : article.translationLines)
        for (std::string& synonym : CleanSynonyms(line, kFreeDictSynonymSeparator))
            translations.push_back(WithoutLinkTargets(std::move(synonym)));
    // The article gives the main sense first, and in a sense the main synonym first.
    std::vector<std::uint8_t> places;
    for (std::size_t place = 0; place < translations.size(); ++place)
        places.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(place, kLastPlace)));
    translationsOnTheLeft_ = germanTranslations;
    if (germanTranslations) addPairs(translations, headword, word, &places, PlacesOf::Left);
    else addPairs(headword, translations, word, &places, PlacesOf::Right);
}

void CleanedWordList::write(Text& out) const {
    const std::vector<PairStrength::Counts> counts = strength_.counts();
    std::vector<std::uint64_t> keys(builder_.size());
    for (std::size_t line = 0; line < keys.size(); ++line) {
        PairStrength::Counts pair;
        if (pairOfLine_[line] != PairStrength::kNoPair) pair = counts[pairOfLine_[line]];
        const std::uint64_t together = std::min<std::uint64_t>(pair.together, kMost16Bits);
        const std::uint64_t shared = std::min<std::uint64_t>(
            translationsOnTheLeft_ ? pair.leftWord : pair.rightWord, kMost16Bits);
        const std::uint64_t length = std::min<std::uint64_t>(builder_.length(line), kMost24Bits);
        keys[line] = (kMost16Bits - together) << 48 | std::uint64_t{placeOfLine_[line]} << 40 |
                     (kMost16Bits - shared) << 24 | length;
    }
    builder_.write(out, keys);
}

}  // namespace wb
