/*
 * Checks how MergeByTier joins the answers of several lists into one ranking. Each case builds its
 * answers with Line, where the position in the outer vector is the list's number. Shown then
 * renders the result, so a comparison covers the order and the list each match came from.
 */
#include "merged_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wb {
namespace {

ForgivingMatch Line(const char* left, const char* right, ForgivingTier tier) {
    return {left, right, Side::Right, tier};
}

// "list:right" of each merged match, in order.
std::vector<std::string> Shown(const std::vector<ListedMatch>& merged) {
    std::vector<std::string> shown;
    for (const ListedMatch& m : merged)
        shown.push_back(std::to_string(m.list) + ":" + m.match.right);
    return shown;
}

using T = ForgivingTier;

TEST(MergeByTier, BetterTiersFirstAndTheListsTakeTurnsWithinOne) {
    const std::vector<std::vector<ForgivingMatch>> answers = {
        {Line("Haus", "house", T::EqualField), Line("Haus", "home", T::EqualField),
         Line("Haus", "building", T::EqualField), Line("Haustier", "pet", T::FieldStart)},
        {Line("Haus", "maison", T::EqualField), Line("Hausarzt", "médecin", T::FieldStart)},
        {Line("Hauses", "casa", T::EqualBaseForm)},
    };
    // EqualField gives house and maison in the first round; list 1 then has no more of that tier,
    // so home and building follow before casa.
    EXPECT_EQ(Shown(MergeByTier(answers, 20)),
              (std::vector<std::string>{"0:house", "1:maison", "0:home", "0:building", "2:casa",
                                        "0:pet", "1:médecin"}));
}

TEST(MergeByTier, StopsAtTheLimit) {
    const std::vector<std::vector<ForgivingMatch>> answers = {
        {Line("a", "1", T::EqualField), Line("a", "2", T::EqualField)},
        {Line("a", "3", T::EqualField), Line("a", "4", T::EqualField)},
    };
    // The limit counts merged matches, not those of each list: the turns give 1, 3, 2, and 4 is
    // cut.
    EXPECT_EQ(Shown(MergeByTier(answers, 3)), (std::vector<std::string>{"0:1", "1:3", "0:2"}));
    EXPECT_TRUE(MergeByTier(answers, 0).empty());
}

TEST(MergeByTier, OneListStaysAsItIsAndNoneGivesNothing) {
    const std::vector<std::vector<ForgivingMatch>> one = {
        {Line("a", "1", T::FieldStart), Line("a", "2", T::Anywhere), Line("a", "3", T::Anywhere)}};
    EXPECT_EQ(Shown(MergeByTier(one, 20)), (std::vector<std::string>{"0:1", "0:2", "0:3"}));
    EXPECT_TRUE(MergeByTier({}, 20).empty());
    // Empty lists still count in the numbering, so x is shown with 1, not 0.
    EXPECT_EQ(Shown(MergeByTier({{}, {Line("a", "x", T::NearWord)}, {}}, 20)),
              (std::vector<std::string>{"1:x"}));
}

}  // namespace
}  // namespace wb
