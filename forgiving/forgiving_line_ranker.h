#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "match_rank.h"
#include "ranked_search.h"
#include "text.h"

namespace wb {

// Texts seen through ForgivingByteFold (forgiving_fold.h) such that every line whose
// ForgivingFold holds `folded` (a ForgivingFold'ed text: no ß, no hyphen, no upper case A to Z)
// holds at least one of them, so that a fast pass over the raw list finds every such line.
// ForgivingFold is that byte map but for ß, which it writes "ss". So a part of `folded` without
// "s" stands in such a line byte for byte; a run of "s" inside `folded` stands there with each
// pair "ss" or ß, every way of it one text; a run at an end of `folded` may also begin or end
// inside a ß there ("sen" in Straßen), and is left out where four bytes or more remain without
// it. Where that asks for more than a few texts, the longest part of `folded` without an "s" is
// the one text; a `folded` of nothing but "s" gives itself and "ß". Empty for an empty `folded`.
[[nodiscard]] std::vector<Text> NeedlesFor(std::string_view folded);

// Ranks a line of the word list alone by the tiers the desktop search's index ranks by, as far
// as they need no index: EqualField for a field equal to a spelling, EqualBaseForm for one equal
// to a base form, EqualWord for a word equal to either, then FieldStart, WordStart and Anywhere
// for the spellings; never NearWord. Both fields are compared through ForgivingFold. A word
// starts where its field starts or where a letter or digit follows a byte that is none; it
// ends at its field's end or before a byte that is no letter or digit. When both fields answer
// equally well, the left one is where the query was found (the right is the translation).
//
// `spellings` as SpellingVariants gives them, `bases` as BaseForms::of: each ForgivingFold'ed,
// without CR. needles() is the union of NeedlesFor over both, without a text that holds another
// one: a line that holds none of them ranks nowhere. A needle of the base forms alone finds no
// line that ranks other than EqualBaseForm or EqualWord but by a spelling, which the spellings'
// needles find: it is not needed once those two tiers take no more.
class ForgivingLineRanker : public LineRanker {
public:
    ForgivingLineRanker(std::vector<Text> spellings, std::vector<Text> bases);

    const std::vector<Text>& needles() const override { return needles_; }
    const ByteMap& needleFold() const override;
    std::optional<LineRank> rank(std::string_view line, bool equalWords) override;
    bool mayStillFind(std::size_t needle,
                      const std::function<bool(ForgivingTier)>& open) const override;

private:
    std::optional<ForgivingTier> rankField(std::string_view field, bool equalWords) const;

    std::vector<Text> spellings_;
    std::vector<Text> bases_;
    std::vector<Text> needles_;
    std::vector<bool> forASpelling_;  // of each needle: whether a spelling needs it
    Text foldedLine_;                 // scratch for the line ranked
};

}  // namespace wb
