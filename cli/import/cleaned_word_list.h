#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "freedict_reader.h"
#include "text.h"
#include "trans_list_reader.h"
#include "word_list_builder.h"

namespace wb {

// The pairs left out because a field holds a character the word list cannot hold.
struct LeftOutPairs {
    static constexpr std::size_t kSourcesNamed = 5;

    std::size_t count = 0;
    std::vector<std::string> firstSources;  // "line 12" or a headword, each once, at most 5
};

// The default word list: every sub-entry turned into the pairs a search can hit exactly. Each
// German synonym is paired with each synonym of the translation, all without their notes
// (see note_cleaning.h); a synonym that is empty without them is left out.
class CleanedWordList {
public:
    // A trans-de-en sub-entry pair: synonyms are separated by "; ".
    void add(const SubEntryPair& pair);
    // A FreeDict article: the headword against each translation, translations separated by
    // ", "; `germanTranslations` puts the translations on the left.
    void add(const FreeDictArticle& article, bool germanTranslations);

    std::size_t lines() const { return builder_.size(); }
    std::size_t duplicates() const { return duplicates_; }
    const LeftOutPairs& leftOut() const { return leftOut_; }

    void write(Text& out) const { builder_.write(out); }

private:
    void addPairs(const std::vector<std::string>& left, const std::vector<std::string>& right,
                  const std::string& source);

    WordListBuilder builder_;
    std::size_t duplicates_ = 0;
    LeftOutPairs leftOut_;
};

}  // namespace wb
