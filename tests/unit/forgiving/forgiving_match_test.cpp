// The parts of the desktop search's forgiving matching: spellings, typing errors, the
// irregular forms of the source and the words the lookup suggests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base_forms.h"
#include "forgiving_fold.h"
#include "forgiving_index.h"
#include "temp_dir.h"
#include "typo_match.h"

namespace wb {
namespace {

TEST(ForgivingFold, FoldsAccentsCaseAndSharpS) {
    EXPECT_EQ(ForgivingFold("Stra\xDF"
                            "e"),
              "strasse");
    EXPECT_EQ(ForgivingFold("\xC4\xD6\xDC\xE4\xF6\xFC\xC9"), "aouaoue");
    EXPECT_EQ(ForgivingFold("Haus {n}"), "haus {n}");
    EXPECT_EQ(ForgivingFold(""), "");
}

struct VariantCase {
    const char* query;
    std::vector<std::string> variants;
};

class SpellingVariantCases : public ::testing::TestWithParam<VariantCase> {};

TEST_P(SpellingVariantCases, NameEverySpellingOnce) {
    EXPECT_EQ(SpellingVariants(GetParam().query), GetParam().variants);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpellingVariantCases,
                         ::testing::Values(VariantCase{"Haus", {"haus"}},
                                           // The umlaut folded, and written out.
                                           VariantCase{"M\xE4"
                                                       "dchen",
                                                       {"madchen", "maedchen"}},
                                           // Written out, and as the fold of the umlaut.
                                           VariantCase{"Maedchen", {"maedchen", "madchen"}},
                                           VariantCase{"Stra\xDF"
                                                       "e",
                                                       {"strasse"}},
                                           // Every choice of the written-out umlauts turned back.
                                           VariantCase{"Muehlrueben",
                                                       {"muehlrueben", "muhlrueben", "muehlruben",
                                                        "muhlruben"}}));

TEST(SpellingVariants, TurnBackAFewWrittenOutUmlautsAtMost) {
    EXPECT_EQ(SpellingVariants("aeaeaeaeaeae").size(), 8u);
}

struct DistanceCase {
    const char* a;
    const char* b;
    int limit;
    int distance;
};

class EditDistanceCases : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(EditDistanceCases, CountsEachKindOfErrorAsOne) {
    const DistanceCase& c = GetParam();
    EXPECT_EQ(EditDistance(c.a, c.b, c.limit), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(EditDistance(c.b, c.a, c.limit), c.distance) << c.b << " " << c.a;
}

INSTANTIATE_TEST_SUITE_P(Cases, EditDistanceCases,
                         ::testing::Values(DistanceCase{"haus", "haus", 2, 0},
                                           DistanceCase{"receive", "recieve", 2, 1},  // swapped
                                           DistanceCase{"fahrrad", "fahrad", 2, 1},   // left out
                                           DistanceCase{"haus", "hauss", 2, 1},       // added
                                           DistanceCase{"haus", "maus", 2, 1},        // replaced
                                           DistanceCase{"schmetterling", "schmetterlnig", 2, 1},
                                           DistanceCase{"kuhlschrank", "kuehlschrnak", 2, 2},
                                           // Beyond the limit: the limit and one.
                                           DistanceCase{"haus", "baum", 1, 2},
                                           DistanceCase{"a", "abcdef", 2, 3},
                                           DistanceCase{"", "ab", 2, 2}));

TEST(AllowedEdits, OneFromFourLettersTwoFromEight) {
    EXPECT_EQ(AllowedEdits(1), 0);
    EXPECT_EQ(AllowedEdits(3), 0);
    EXPECT_EQ(AllowedEdits(4), 1);
    EXPECT_EQ(AllowedEdits(7), 1);
    EXPECT_EQ(AllowedEdits(8), 2);
    EXPECT_EQ(AllowedEdits(20), 2);
}

TEST(NearWords, FindsTheListsWordsWithinTheLimitNearestFirst) {
    const ForgivingIndex index(
        "Schmetterling|butterfly\r\nSchmetterlinge|butterflies\r\nHaus|house\r\n"
        "Maus|mouse\r\nHausboot|houseboat\r\nLaus|louse\r\n");
    std::vector<std::pair<std::string, int>> near;
    for (const NearWord& word : NearWords(index, "schmetterlnig", 2))
        near.emplace_back(std::string(word.word), word.edits);
    EXPECT_EQ(near, (std::vector<std::pair<std::string, int>>{{"schmetterling", 1},
                                                              {"schmetterlinge", 2}}));
    // One edit for a word of four letters: not the query itself, not houseboat.
    std::vector<std::string> words;
    for (const NearWord& word : NearWords(index, "haus", 1)) words.emplace_back(word.word);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"laus", "maus"}));
    // Several words, or none allowed: nothing.
    EXPECT_TRUE(NearWords(index, "haus boot", 1).empty());
    EXPECT_TRUE(NearWords(index, "hau", 0).empty());
}

TEST(NearWords, PutsSwappedLettersBeforeOtherErrorsAsFar) {
    const ForgivingIndex index("relieve|erleichtern\r\nreceive|empfangen\r\n");
    const std::vector<NearWord> near = NearWords(index, "recieve", 1);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0].word, "receive");
    EXPECT_EQ(near[0].kind, 0);
    EXPECT_EQ(near[1].word, "relieve");
}

TEST(WordSuggestions, NamesTheNearestWordsAsTheListWritesThem) {
    WordSuggestions suggestions("Schmetterlnig", 5);
    suggestions.addLine("Schmetterling|butterfly");
    suggestions.addLine("Schmetterlinge|butterflies");
    suggestions.addLine("schmetterling|the same word again");
    suggestions.addLine("Haus|house");
    EXPECT_EQ(suggestions.words(), (std::vector<Text>{"Schmetterling", "Schmetterlinge"}));

    WordSuggestions few("Hause", 1);
    few.addLine("Hase|hare");
    few.addLine("Haus|house");
    few.addLine("Hauser");
    EXPECT_EQ(few.words(), std::vector<Text>{"Hase"});
    // Too short to allow an error.
    WordSuggestions none("Hau", 5);
    none.addLine("Hai|shark");
    EXPECT_TRUE(none.words().empty());
}

TEST(IrregularFormsOf, TakesPastFormsInBracesAndConjugatedSubEntries) {
    const std::string transList =
        "# a comment :: line\n"
        "gehen {vi} | gehend | gegangen | er/sie geht | ich/er/sie ging | ein Haus bauen :: "
        "to go {went; gone} | going | gone | he/she goes | I/he/she went | to build a house\n"
        "Haus {n} | H\xC3\xA4user {pl} :: house | houses\n"
        "weggehen; gehen {vi} :: to leave {left; left}; to go {went; gone}\n";
    const std::vector<std::pair<Text, Text>> forms = IrregularFormsOf(transList);
    const auto has = [&forms](const char* form, const char* base) {
        return std::find(forms.begin(), forms.end(), std::pair<Text, Text>(form, base)) !=
               forms.end();
    };
    EXPECT_TRUE(has("went", "go"));
    EXPECT_TRUE(has("went", "to go"));
    EXPECT_TRUE(has("gone", "go"));
    EXPECT_TRUE(has("left", "leave"));
    EXPECT_TRUE(has("goes", "go"));
    EXPECT_TRUE(has("going", "to go"));
    EXPECT_TRUE(has("ging", "gehen"));
    EXPECT_TRUE(has("geht", "gehen"));
    EXPECT_TRUE(has("gegangen", "gehen"));
    // A noun's plural is no verb form, and a phrase is no form at all.
    EXPECT_FALSE(has("H\xE4user", "Haus"));
    EXPECT_FALSE(has("houses", "house"));
    EXPECT_FALSE(has("bauen", "gehen"));
}

// A source large enough to be read in stretches side by side: the forms of every stretch,
// at its start and its end too, in the source's order.
TEST(LoadBaseForms, TakesTheIrregularFormsOfTheWholeSource) {
    const test::TempDir dir(false);
    std::string source;
    const std::string filler = "Haus {n} | H\xC3\xA4user {pl} :: house | houses\n";
    std::vector<std::string> verbs;
    for (int part = 0; part < 24; ++part) {
        const std::string verb = "verb" + std::string(1, static_cast<char>('a' + part));
        verbs.push_back(verb);
        source += "x :: to " + verb + " {" + verb + "ed; " + verb + "en}\n";
        while (source.size() < (std::size_t{1} << 20) * (part + 1)) source += filler;
    }
    source += "x :: to last {lasted; lastet}";  // no line end at the very end
    dir.write("de-en", source);
    const std::unique_ptr<BaseForms> forms = LoadBaseForms((dir.path() / "de-en").string());
    // As the whole source read at once gives them.
    BaseForms whole;
    for (const auto& [form, base] : IrregularFormsOf(source)) whole.addIrregular(form, base);
    for (const std::string& verb : verbs) {
        EXPECT_EQ(forms->of(verb + "ed"), whole.of(verb + "ed")) << verb;
        EXPECT_EQ(forms->of(verb + "en").size(), 2u) << verb;
    }
    EXPECT_EQ(forms->of("lastet"), whole.of("lastet"));
    EXPECT_FALSE(forms->of("lastet").empty());
}

TEST(BaseForms, GivesIrregularFormsWithoutDictionaries) {
    BaseForms forms("/nonexistent");
    EXPECT_EQ(forms.dictionaryCount(), 0u);
    forms.addIrregular("went", "go");
    forms.addIrregular("Went", "go");
    forms.addIrregular("ging", "gehen");
    EXPECT_EQ(forms.of("WENT"), std::vector<Text>{"go"});
    EXPECT_EQ(forms.of("ging"), std::vector<Text>{"gehen"});
    EXPECT_TRUE(forms.of("Haus").empty());
    EXPECT_TRUE(forms.of("went away").empty());
}

TEST(BaseForms, FindsInflectedFormsThroughHunspell) {
    BaseForms forms;
    if (forms.dictionaryCount() < 2)
        GTEST_SKIP() << "hunspell-de-de and hunspell-en-us are not installed";
    const auto has = [&forms](const char* query, const char* base) {
        const std::vector<Text> bases = forms.of(query);
        return std::find(bases.begin(), bases.end(), Text(base)) != bases.end();
    };
    EXPECT_TRUE(has("Hauses", "haus"));
    EXPECT_TRUE(has("H\xE4user", "haus"));
    EXPECT_TRUE(has("houses", "house"));
    EXPECT_TRUE(has("going", "go"));
    // An English verb as the list writes it.
    EXPECT_TRUE(has("going", "to go"));
    EXPECT_FALSE(has("Haus", "haus"));
}

}  // namespace
}  // namespace wb
