// The parts of the desktop search's forgiving matching: spellings, typing errors, the
// irregular forms of the source and the words the lookup suggests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base_forms.h"
#include "edit_distance.h"
#include "forgiving_fold.h"
#include "forgiving_index.h"
#include "near_words.h"
#include "suggestion_pass.h"
#include "temp_dir.h"
#include "word_bytes.h"
#include "word_suggestions.h"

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

void PrintTo(const VariantCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.query); }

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

void PrintTo(const DistanceCase& c, std::ostream* out) {
    *out << c.a << " to " << c.b << " within " << c.limit;
}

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

struct MeantCase {
    const char* query;
    SearchOptions options;
    const char* list;
    std::vector<std::string> named;  // word, then " (options)" where some find it
};

std::vector<std::string> Named(const std::vector<Suggestion>& suggestions) {
    std::vector<std::string> named;
    for (const Suggestion& suggestion : suggestions)
        named.push_back(suggestion.word +
                        (suggestion.options.empty() ? "" : " (" + suggestion.options + ")"));
    return named;
}

TEST(WordSuggestions, NamesTheWordMeantFirstWithTheOptionsThatFindIt) {
    const SearchOptions whole{.WholeWordsOnly = true};
    const SearchOptions caseBlind{.RespectCase = false, .WholeWordsOnly = true};
    const std::vector<MeantCase> cases{
        {"haus", whole, "aus|out\r\nHaut|skin\r\nHaus|house\r\n", {"Haus (-i)", "aus", "Haut"}},
        {"Strasse",
         {},
         "Trasse|route\r\nStra\xDF"
         "e|street\r\n",
         {"Stra\xDF"
          "e",
          "Trasse"}},
        {"Fussball",
         whole,
         "Fu\xDF"
         "ball|football\r\n",
         {"Fu\xDF"
          "ball"}},
        {"Cafe", whole, "case|Fall\r\nCaf\xE9|coffee house\r\n", {"Caf\xE9 (-a)", "case"}},
        // With case and accents ignored the list's É stays upper case (folding.h): no option
        // finds it.
        {"cafe", whole, "CAF\xC9|cafe\r\n", {"CAF\xC9"}},
        {"EICHH\xD6RNCHEN",
         caseBlind,
         "Einh\xF6rnchen|unicorn\r\nEichh\xF6rnchen|squirrel\r\n",
         {"Eichh\xF6rnchen (-a)", "Einh\xF6rnchen"}},
        {"Maedchen",
         whole,
         "M\xE4"
         "dchen|girl\r\n",
         {"M\xE4"
          "dchen"}},
        {"M\xE4"
         "dchen",
         whole,
         "Maedchen|girl\r\n",
         {"Maedchen"}},
        // Too short for a typing error, not for the word meant.
        {"bar",
         whole,
         "Bar|bar\r\nB\xE4r|bear\r\nbat|Fledermaus\r\n",
         {"Bar (-i)", "B\xE4r (-ai)"}},
        // What the options already find is the query itself: a word of a longer entry.
        {"haus", caseBlind, "Haus und Hof|house and home\r\nhaus|x\r\n", {}},
        // Each spelling of a word meant once, in the list's order.
        {"haus", whole, "HAUS|house\r\nHaus|house\r\nHAUS|again\r\n", {"HAUS (-i)", "Haus (-i)"}},
    };
    for (const MeantCase& c : cases) {
        WordSuggestions suggestions(c.query, 5, c.options);
        suggestions.addLine(c.list);
        EXPECT_EQ(Named(suggestions.suggestions()), c.named) << c.query;
    }
}

TEST(WordSuggestions, AJoinedListGivesWhatOneReadingGivesWhereverItIsCut) {
    const std::string list =
        "Haut|skin\r\nhas|hat\r\nHals|neck\r\nHaus|house\r\nMaus|mouse\r\naus|out\r\n"
        "HAUS|house\r\nHaus|house again\r\nhaus|x\r\nLaus|louse\r\n";
    for (const std::size_t wanted : {1u, 3u, 5u}) {
        WordSuggestions whole("haus", wanted, {.WholeWordsOnly = true});
        whole.addLine(list);
        const std::vector<std::string> expected = Named(whole.suggestions());
        for (std::size_t cut = 0; cut <= list.size(); ++cut) {
            // Cut between lines and inside words alike, as long as no word is split.
            if (cut > 0 && cut < list.size() && IsWordByte(list[cut - 1]) && IsWordByte(list[cut]))
                continue;
            WordSuggestions first("haus", wanted, {.WholeWordsOnly = true});
            WordSuggestions second = first;
            first.addLine(std::string_view(list).substr(0, cut));
            second.addLine(std::string_view(list).substr(cut));
            first.append(second);
            EXPECT_EQ(Named(first.suggestions()), expected)
                << "wanted " << wanted << ", cut " << cut;
        }
    }
}

// A text read at once, 64 bytes at a time, gives what its words given one by one give: words
// across the edges of those runs, and of the stretches of runs read together, ß and letters
// the query lacks counted in each word alone.
TEST(WordSuggestions, ALongTextGivesWhatItsWordsGiveOneByOne) {
    std::mt19937 random(23);
    const std::vector<std::string> parts{"Stra", "\xDF",  "ss",    "e",  "n",    "x", "q",    "Fu",
                                         "ball", "M\xE4", "dchen", "ae", "Haus", "h", "\xC4", "9"};
    const std::string separators = " |\r\n-./";
    std::string text;
    while (text.size() < 64 * 64 * 3 + 17) {
        for (std::size_t n = 1 + random() % 4; n > 0; --n) text += parts[random() % parts.size()];
        text += separators[random() % separators.size()];
    }
    for (const char* query : {"Strasse", "Fussball", "Maedchen", "haus"}) {
        WordSuggestions atOnce(query, 1000), oneByOne(query, 1000);
        atOnce.addLine(text);
        std::size_t start = 0;
        for (std::size_t at = 0; at <= text.size(); ++at) {
            if (at < text.size() && IsWordByte(static_cast<unsigned char>(text[at]))) continue;
            if (at > start) oneByOne.addWord(std::string_view(text).substr(start, at - start));
            start = at + 1;
        }
        EXPECT_FALSE(oneByOne.suggestions().empty()) << query;
        EXPECT_EQ(Named(atOnce.suggestions()), Named(oneByOne.suggestions())) << query;
    }
}

TEST(SuggestFromList, ReadsTheWholeListAcrossBlocksUpToItsCtrlZ) {
    test::TempDir dir{false};
    const std::string path = (dir.path() / "woerter.txt").string();
    // Words of no use past the first blocks, so that the words named stand far in, one of
    // them across the edge of a 4 MiB block.
    std::string list;
    while (list.size() < (std::size_t{4} << 20) - 5) list += "xyzzy|qwv\r\n";
    list.resize((std::size_t{4} << 20) - 3);
    list += "Schmetterling|butterfly\r\n";
    while (list.size() < (std::size_t{9} << 20)) list += "xyzzy|qwv\r\n";
    list +=
        "Haus|house\r\nSchmetterlinge|butterflies\r\n\x1A"
        "Schmetterlin|after the end\r\n";
    dir.write("woerter.txt", list);

    EXPECT_EQ(Named(SuggestFromList(path, "Schmetterlnig", {}, 5)),
              (std::vector<std::string>{"Schmetterling", "Schmetterlinge"}));
    EXPECT_EQ(Named(SuggestFromList(path, "haus", {}, 5)), std::vector<std::string>{"Haus (-i)"});
    EXPECT_TRUE(SuggestFromList((dir.path() / "missing.txt").string(), "haus", {}, 5).empty());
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

TEST(IrregularFormsOf, TakesTheFormsOfVerbsWithObjectsUnderTheBareVerb) {
    const std::string transList =
        "etw. schreiben {vt} | schreibend | geschrieben | er/sie schreibt | ich/er/sie schrieb :: "
        "to write sth. {wrote; written} | writing | written | he/she writes | I/he/she wrote\n"
        "jdm. helfen {vi} (Person) | helfend | geholfen | du hilfst | er/sie hilft :: to help sb. "
        "| helping | helped | you help | he/she helps\n"
        "ein Fahrzeug fahren; ein Fahrzeug lenken {vt} | fahrend; lenkend | du f\xC3\xA4hrst; du "
        "lenkst | er/sie f\xC3\xA4hrt; er/sie lenkt :: to drive; to steer | driving; steering | "
        "you drive; you steer | he/she drives; he/she steers\n"
        // Forms that do not pair with the verbs of the head are none of theirs.
        "laufen; rennen {vi} | er/sie l\xC3\xA4uft :: to run; to race | he/she runs\n";
    const std::vector<std::pair<Text, Text>> forms = IrregularFormsOf(transList);
    const auto has = [&forms](const char* form, const char* base) {
        return std::find(forms.begin(), forms.end(), std::pair<Text, Text>(form, base)) !=
               forms.end();
    };
    EXPECT_TRUE(has("schrieb", "schreiben"));
    EXPECT_TRUE(has("schreibt", "schreiben"));
    EXPECT_TRUE(has("wrote", "to write"));
    EXPECT_TRUE(has("hilft", "helfen"));
    EXPECT_TRUE(has("helps", "help"));
    EXPECT_TRUE(has("helps", "to help"));
    EXPECT_TRUE(has("f\xE4hrt", "fahren"));
    EXPECT_TRUE(has("lenkt", "lenken"));
    EXPECT_TRUE(has("drives", "to drive"));
    EXPECT_TRUE(has("steers", "to steer"));
    EXPECT_FALSE(has("lenkt", "fahren"));
    EXPECT_FALSE(has("l\xE4uft", "laufen"));
    EXPECT_FALSE(has("l\xE4uft", "rennen"));
    EXPECT_FALSE(has("runs", "to run"));
}

// Every line end the reader knows gives the same forms: a CR before the LF, or a blank, is
// no letter of the last sub-entry's word.
TEST(IrregularFormsOf, TakesTheLastSubEntrysFormsWhateverEndsTheLine) {
    // Sorted, as the forms are below.
    const std::vector<std::pair<Text, Text>> expected{
        {"geht", "gehen"}, {"goes", "go"}, {"goes", "to go"}, {"gone", "go"},
        {"gone", "to go"}, {"went", "go"}, {"went", "to go"}};
    for (const char* end : {"", "\n", "\r\n", "\t\n", " \r\n", "\t\r\n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        const std::string transList =
            "gehen {vi} | er/sie geht :: to go {went; gone} | he/she goes" + std::string(end);
        std::vector<std::pair<Text, Text>> forms = IrregularFormsOf(transList);
        std::sort(forms.begin(), forms.end());
        EXPECT_EQ(forms, expected);
    }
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
