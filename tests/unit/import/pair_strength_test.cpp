/*
 * Adds sub-entries, each a list of left and a list of right fields, to a PairStrength and checks
 * in how many of them both words of a pair stand. The two indices given to pairOf point into the
 * fields of the sub-entry added last, so it has to be asked before the next one is added. The
 * number it returns is the pair's place in the vector that counts() gives.
 */
#include "pair_strength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wb {
namespace {

using Fields = std::vector<std::string>;

struct SubEntry {
    Fields left;
    Fields right;
};

// The strength of the pair of the first field on each side of the last sub-entry.
std::uint32_t StrengthOfLast(const std::vector<SubEntry>& subEntries) {
    PairStrength strength;
    // Overwritten on each turn: the last sub-entry alone decides which pair is looked up, while
    // the ones before it can only raise that pair's count.
    std::uint32_t pair = PairStrength::kNoPair;
    for (const SubEntry& subEntry : subEntries) {
        strength.addSubEntry(subEntry.left, subEntry.right);
        pair = strength.pairOf(0, 0);
    }
    // kNoPair is no place in counts(), so it has to be returned before at() is reached.
    if (pair == PairStrength::kNoPair) return PairStrength::kNoPair;
    return strength.counts().at(pair).together;
}

// In the case of the words on the wrong sides, the first sub-entry has them swapped and the second
// has "Kirchenfenster" on the right, so the third alone counts and the strength is 1.
TEST(PairStrength, CountsTheSubEntriesThatHoldBothWords) {
    const struct {
        const char* what;
        std::vector<SubEntry> subEntries;
        std::uint32_t strength;
    } cases[] = {
        {"alone", {{{"Fenster"}, {"window"}}}, 1},
        {"in phrases and examples",
         {{{"zum Fenster hinaus"}, {"out of the window"}},
          {{"Fenster mit Vorsatzschale"}, {"window with protective shell"}},
          {{"Fenster"}, {"window"}}},
         3},
        {"a sub-entry that says a word twice counts once",
         {{{"Fenster", "Fenster {pl}"}, {"window", "window; windows"}}},
         1},
        {"the words on the wrong sides count not",
         {{{"window"}, {"Fenster"}}, {{"Fenster"}, {"Kirchenfenster"}}, {{"Fenster"}, {"window"}}},
         1},
        {"a compound is another word",
         {{{"Kirchenfenster"}, {"church window"}}, {{"Fenster"}, {"window"}}},
         1},
        {"words end at punctuation and brackets",
         {{{"K\xC3\xB6nnen wir bitte ein Fenster aufmachen?"}, {"Can we open a window, please?"}},
          {{"(Fenster)/T\xC3\xBCr"}, {"\"window\"."}},
          {{"Fenster"}, {"window"}}},
         3},
        {"an English infinitive is its verb",
         {{{"trinken"}, {"to drink"}},
          {{"etw. trinken"}, {"to drink sth."}},
          {{"trinken"}, {"drink"}}},
         3},
        {"a field of two words has no pair",
         {{{"Fenster"}, {"bay window"}}},
         PairStrength::kNoPair},
        {"nor one of no word", {{{"Fenster"}, {"..."}}}, PairStrength::kNoPair},
        {"case counts", {{{"fenster"}, {"window"}}, {{"Fenster"}, {"window"}}}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(StrengthOfLast(c.subEntries), c.strength) << c.what;
}

TEST(PairStrength, NumbersThePairsInTheOrderAsked) {
    PairStrength strength;
    strength.addSubEntry({"Hund", "Hunde {pl}"}, {"dog", "dogs"});
    EXPECT_EQ(strength.pairOf(0, 0), 0u);
    EXPECT_EQ(strength.pairOf(0, 1), 1u);
    // A pair refused takes up no number: the next one asked for below gets 2.
    EXPECT_EQ(strength.pairOf(1, 1), PairStrength::kNoPair);
    strength.addSubEntry({"Hund"}, {"tub", "dog"});
    EXPECT_EQ(strength.pairOf(0, 0), 2u);
    EXPECT_EQ(strength.pairOf(0, 1), 3u);
    const std::vector<PairStrength::Counts> counts = strength.counts();
    ASSERT_EQ(counts.size(), 4u);
    // Pairs 0 and 3 are both "Hund" and "dog", asked for in different sub-entries: each has a
    // number of its own, yet both count 2. "dogs" (pair 1) and "tub" (pair 2) share one sub-entry
    // each with "Hund".
    const std::uint32_t together[] = {2, 1, 1, 2};
    // "dog" stands on the right of both sub-entries, "dogs" and "tub" of one.
    const std::uint32_t rightWord[] = {2, 1, 1, 2};
    for (std::size_t pair = 0; pair < counts.size(); ++pair) {
        EXPECT_EQ(counts[pair].together, together[pair]) << pair;
        EXPECT_EQ(counts[pair].leftWord, 2u) << pair;
        EXPECT_EQ(counts[pair].rightWord, rightWord[pair]) << pair;
    }
}

}  // namespace
}  // namespace wb
