#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "match_rank.h"
#include "ranked_search.h"
#include "text.h"

namespace wb {

// ForgivingByteFold (forgiving_fold.h) with ß made "s": each byte of a line one byte, as a fast
// pass over the raw list sees it.
[[nodiscard]] const ByteMap& NeedleFold();

// Texts seen through NeedleFold such that every line whose ForgivingFold holds `folded` (a
// ForgivingFold'ed text: no ß, no hyphen, no upper case A to Z) holds at least one of them.
// ForgivingFold is NeedleFold but for ß, which it writes "ss": so a part of `folded` without
// "s" stands in such a line byte for byte, and a run of n "s" stands there as (n + 1) / 2 to n
// bytes that NeedleFold makes "s" ("ss" as ß or ss, "sss" as ßs, sß or sss). Inside `folded`
// every such length is one text; at either end, where the run may also begin or end inside a
// ß ("sen" in Straßen), the fewest are part of all the others. Where that asks for more than
// a few texts, the longest part of `folded` without an "s" is the one text. Empty for an empty
// `folded`.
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
// one, and two that share a stretch of four bytes or more found by that stretch alone: a line
// that holds none of them ranks nowhere. A needle of the base forms alone finds no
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
