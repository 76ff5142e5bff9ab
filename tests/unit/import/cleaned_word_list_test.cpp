#include "cleaned_word_list.h"

#include <gtest/gtest.h>

namespace wb {
namespace {

Text LinesOf(const std::vector<std::pair<std::string, std::string>>& subEntries) {
    CleanedWordList words;
    std::size_t line = 0;
    for (const auto& [german, english] : subEntries)
        words.add(SubEntryPair{++line, german, english});
    Text out;
    words.write(out);
    return out;
}

TEST(CleanedWordList, TurnsEachSubEntryIntoThePairsASearchCanHitExactly) {
    const struct {
        std::string german;
        std::string english;
        Text lines;
    } cases[] = {
        {"Haus {n}", "house", "Haus|house\r\n"},
        {"Abfall {m}; Hausabfall {m}; Kehricht {m}", "rubbish [Br.]; garbage [Am.]",
         "Abfall|rubbish\r\nAbfall|garbage\r\nKehricht|rubbish\r\nKehricht|garbage\r\n"
         "Hausabfall|rubbish\r\nHausabfall|garbage\r\n"},
        {"gehen {vi} {ging; gegangen}", "to go {went; gone}", "gehen|to go\r\n"},
        {"M\xC3\xA4"
         "dchen {n}",
         "girl",
         "M\xE4"
         "dchen|girl\r\n"},
        {"Preis {m} (in \xE2\x82\xAC)", "price", "Preis|price\r\n"},
        {"allgemeine Gesch\xC3\xA4"
         "ftsbedingungen {pl} /AGB/",
         "terms and conditions",
         "allgemeine Gesch\xE4"
         "ftsbedingungen|terms and conditions\r\n"},
        // a side that is only notes gives nothing
        {"L\xC3\xA4"
         "cherliche {n}",
         "", ""},
        {"[ugs.]", "sth.", ""},
        // a "|" in the English field belongs to the right part
        {"Rohr", "pipe|tube", "Rohr|pipe|tube\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(LinesOf({{c.german, c.english}}), c.lines) << c.german;
}

TEST(CleanedWordList, WritesEveryPairOnceShortestFirstTiesInSourceOrder) {
    const Text lines = LinesOf({
        {"Hausabfall {m}", "household waste"},
        {"Haus {n}", "house"},
        {"Baum {m}", "tree"},
        {"Haus {n}; Geb\xC3\xA4ude {n}", "house; building"},
        {"Haus {n}", "home"},
    });
    EXPECT_EQ(lines,
              "Baum|tree\r\nHaus|home\r\nHaus|house\r\nHaus|building\r\nGeb\xE4ude|house\r\n"
              "Geb\xE4ude|building\r\nHausabfall|household waste\r\n");
}

TEST(CleanedWordList, LeavesOutPairsWindows1252CannotHoldAndNamesWhere) {
    CleanedWordList words;
    words.add(SubEntryPair{3,
                           "\xC5\x81\xC3\xB3"
                           "d\xC5\xBA {n}",
                           "Lodz"});
    words.add(SubEntryPair{4, "Zug", "train \xE2\x86\x92; railway"});
    words.add(SubEntryPair{5, "kaputt \xFF", "broken"});
    words.add(SubEntryPair{6, "Ende\x1A", "end"});
    words.add(SubEntryPair{7, "a|b", "c"});
    words.add(SubEntryPair{8, "x\ry", "z"});
    words.add(SubEntryPair{9,
                           "\xC5\x81\xC3\xB3"
                           "d\xC5\xBA",
                           "Lodz"});
    Text out;
    words.write(out);
    EXPECT_EQ(out, "Zug|railway\r\n");
    EXPECT_EQ(words.leftOut().count, 7u);
    EXPECT_EQ(words.leftOut().firstSources,
              (std::vector<std::string>{"line 3", "line 4", "line 5", "line 6", "line 7"}));
}

TEST(CleanedWordList, SpellsTypographicFormsWithTheLettersWindows1252Has) {
    EXPECT_EQ(LinesOf({{"Aaltierchen", "az\xC4\xB3naaltje"}}), "Aaltierchen|azijnaaltje\r\n");
    EXPECT_EQ(LinesOf({{"Abend\xE2\x80\x90", "avond\xE2\x80\x91"}}), "Abend-|avond-\r\n");
    EXPECT_EQ(LinesOf({{"\xC4\xB2sselmeer", "lac\xE2\x80\xAFIJssel"}}),
              "IJsselmeer|lac IJssel\r\n");
}

TEST(CleanedWordList, CountsDuplicates) {
    CleanedWordList words;
    words.add(SubEntryPair{1, "Haus {n}", "house"});
    words.add(SubEntryPair{2, "Haus (Geb\xC3\xA4ude)", "house [archit.]"});
    EXPECT_EQ(words.lines(), 1u);
    EXPECT_EQ(words.duplicates(), 1u);
}

TEST(CleanedWordList, PairsAFreeDictHeadwordWithEachTranslation) {
    const std::string_view lines[] = {"abaco <n, masc>", "pallottoliere, [math.] contatore"};
    CleanedWordList words;
    words.add(FreeDictArticle{"Abakus /\xCB\x88\xC9\x91"
                              "bak\xCB\x8C\xCA\x8As/ <n>",
                              {lines[0], lines[1]}},
              false);
    words.add(FreeDictArticle{"levy /l\xCB\x88\xC9\x9Bvi/", {"Pf\xC3\xA4ndung <fem> [jur.]"}},
              true);
    words.add(FreeDictArticle{"<pn>", {"niente"}}, false);
    Text out;
    words.write(out);
    EXPECT_EQ(out,
              "Abakus|abaco\r\nPf\xE4ndung|levy\r\nAbakus|contatore\r\nAbakus|pallottoliere\r\n");
}

}  // namespace
}  // namespace wb
