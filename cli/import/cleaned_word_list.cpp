#include "cleaned_word_list.h"

#include <algorithm>

#include "note_cleaning.h"

namespace wb {

namespace {
constexpr std::string_view kTransSynonymSeparator = "; ";
constexpr std::string_view kFreeDictSynonymSeparator = ", ";
}  // namespace

void CleanedWordList::addPairs(const std::vector<std::string>& left,
                               const std::vector<std::string>& right, const std::string& source) {
    for (const std::string& l : left) {
        for (const std::string& r : right) {
            switch (builder_.add(l, r)) {
                case WordListBuilder::Added::kDuplicate: ++duplicates_; break;
                case WordListBuilder::Added::kLeftOut: {
                    ++leftOut_.count;
                    auto& named = leftOut_.firstSources;
                    if (named.size() < LeftOutPairs::kSourcesNamed &&
                        std::find(named.begin(), named.end(), source) == named.end())
                        named.push_back(source);
                    break;
                }
                case WordListBuilder::Added::kNew:
                case WordListBuilder::Added::kEmpty: break;
            }
        }
    }
}

void CleanedWordList::add(const SubEntryPair& pair) {
    const std::vector<std::string> german = CleanSynonyms(pair.german, kTransSynonymSeparator);
    if (german.empty()) return;
    const std::vector<std::string> english = CleanSynonyms(pair.english, kTransSynonymSeparator);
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
            translations.push_back(std::move(synonym));
    if (germanTranslations) addPairs(translations, headword, word);
    else addPairs(headword, translations, word);
}

}  // namespace wb
