/*
 * Feeds dictionary entries to CleanedWordList and compares the word list and the notes file it
 * writes, byte for byte in most cases. Entries come in as SubEntryPair with a source line number
 * or as FreeDictArticle with a flag for the direction. They are stripped of notes, split into
 * synonyms and paired, and write then gives ordered "german|english" lines in Windows-1252 while
 * writeNotes gives the stripped grammar. What cannot be written is counted with its source lines,
 * which the tests read back through the counters.
 */
#include "cleaned_word_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "list_notes.h"

namespace wb {
namespace {

// Numbers the sub-entries from 1 in the order given and uses a fresh list for each call, so no
// case can affect the strength or order of another.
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
    // The literals are split after some escapes because a hex escape takes in every hex digit that
    // follows: "\xA4" directly before "dchen" would be read as one longer escape. Input is UTF-8
    // and output Windows-1252, so "\xC3\xA4" goes in and "\xE4" comes out.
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
        // a verb and its placeholder objects are looked up as the bare verb
        {"etw. kaufen {vt}", "to buy sth.", "kaufen|to buy\r\n"},
        {"auf etw. achten", "to pay attention to sth.",
         "auf etw. achten|to pay attention to sth.\r\n"},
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
        // and so does a synonym that is only notes
        {"(zoologische Gattung); Aal {m}", "eel", "Aal|eel\r\n"},
        // a "|" in the English field belongs to the right part
        {"Rohr", "pipe|tube", "Rohr|pipe|tube\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(LinesOf({{c.german, c.english}}), c.lines) << c.german;
}

TEST(CleanedWordList, WritesEveryPairOnceStrongestFirstThenShortestThenInSourceOrder) {
    // "Baum|tree" and "Haus|home" are equally strong and nine characters long, so the source order
    // decides: sub-entry 3 before 5. "Haus|building" with 13 characters and "Gebäude|building"
    // with 16 follow by length. "Gebäude|house" also has 13 but precedes the short lines, since
    // strength is compared before length.
    const Text lines = LinesOf({
        {"Hausabfall {m}", "household waste"},
        {"Haus {n}", "house"},
        {"Baum {m}", "tree"},
        {"Haus {n}; Geb\xC3\xA4ude {n}", "house; building"},
        {"Haus {n}", "home"},
    });
    // "Haus" and "house" stand together in two sub-entries, every other pair in one; of those,
    // "house" stands in two, the others in one. The line of a phrase comes after those of
    // single words.
    EXPECT_EQ(lines,
              "Haus|house\r\nGeb\xE4ude|house\r\nBaum|tree\r\nHaus|home\r\nHaus|building\r\n"
              "Geb\xE4ude|building\r\nHausabfall|household waste\r\n");
}

TEST(CleanedWordList, PutsTheMainTranslationOfAWordFirstBothWays) {
    // As trans-de-en has them: "Fenster" and "box" once, "Fenster" and "window" in phrases too.
    const Text lines = LinesOf({
        {"Kasten {m}; Fenster {n}", "box"},
        {"Fenster {n}", "window"},
        {"Fenster {pl}", "windows"},
        {"zum Fenster hinaus", "out of the window"},
        {"Schaufenster {n}; Fenster {n}", "shop window; window"},
        {"Uni {f}", "school"},
        {"Schule {f}", "school"},
        {"in der Schule", "at school"},
        {"zur Schule gehen", "to go to school"},
    });
    // "Fenster" and "window" share three sub-entries once the phrase and the synonym list are
    // counted, against one for "Fenster" and "box". Likewise "Schule" and "school" share three,
    // "Uni" and "school" one. The lines alone would not tell them apart, as "Uni|school" is
    // shorter than "Schule|school".
    EXPECT_LT(lines.find("Fenster|window\r\n"), lines.find("Fenster|box\r\n"));
    EXPECT_LT(lines.find("Schule|school\r\n"), lines.find("Uni|school\r\n"));
    EXPECT_TRUE(lines.starts_with("Schule|school\r\nFenster|window\r\n")) << lines;
}

TEST(CleanedWordList, GivesTheSameBytesForTheSameSource) {
    const std::vector<std::pair<std::string, std::string>> source = {
        {"Zug {m}", "train"}, {"Zug {m}; Luftzug {m}", "draught; draft"}, {"Zug", "train; move"}};
    // Builds two separate lists, so a tie settled by something that differs between objects, such
    // as an address, could show as a difference.
    EXPECT_EQ(LinesOf(source), LinesOf(source));
}

// The room made at once is a guess: too little, none or far too much, the list is the same.
TEST(CleanedWordList, MakesTheSameBytesWhateverRoomItMadeAtOnce) {
    // The numbers make words recur: sub-entry 30012 has the headword "Wort1" of sub-entry 1, and
    // the seven forms "word0" to "word6" come back throughout. The list therefore has to find
    // words it already holds while it grows. The notes go into the result too, so both outputs are
    // compared.
    const auto made = [](std::optional<std::size_t> reserved) {
        CleanedWordList words;
        if (reserved) words.reserveFor(*reserved);
        for (std::size_t line = 1; line <= 40000; ++line)
            words.add(
                SubEntryPair{line, "Wort" + std::to_string(line % 30011) + " {n}",
                             "word" + std::to_string(line % 7) + "; w" + std::to_string(line)});
        Text out;
        words.write(out);
        words.writeNotes(out);
        return out;
    };
    // With nullopt reserveFor is not called at all, which is a different case from calling it with
    // 0.
    const Text expected = made(std::nullopt);
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 24})
        EXPECT_EQ(made(reserved), expected) << reserved;
}

TEST(CleanedWordList, TakesAtMostSoManyPairsOfOneSubEntryAndSaysWhere) {
    // 200 synonyms on each side would make 200 * 200 = 40000 pairs, far more than one sub-entry
    // may add.
    std::string german = "a0", english = "b0";
    for (int i = 1; i < 200; ++i) {
        german += "; a" + std::to_string(i);
        english += "; b" + std::to_string(i);
    }
    CleanedWordList words;
    words.add(SubEntryPair{1, "Haus", "house"});
    words.add(SubEntryPair{2, german, english});
    // The 1 is "Haus|house" from the first sub-entry: the limit holds per sub-entry, not for the
    // whole list, and a cut sub-entry keeps the pairs up to the limit.
    EXPECT_EQ(words.lines(), 1 + CleanedWordList::kMostPairsPerSubEntry);
    EXPECT_EQ(words.cutSubEntries().count, 1u);
    EXPECT_EQ(words.cutSubEntries().firstSources, std::vector<std::string>{"line 2"});
}

TEST(CleanedWordList, LeavesOutPairsTheWordListCannotHoldAndNamesWhyAndWhere) {
    CleanedWordList words;
    words.add(SubEntryPair{3,
                           "\xC5\x81\xC3\xB3"
                           "d\xC5\xBA {n}",
                           "Lodz"});
    words.add(SubEntryPair{4, "Zug", "train \xE2\x86\x92; railway"});
    // A lone 0xFF is not valid UTF-8, and such text is counted with what Windows-1252 cannot hold.
    words.add(SubEntryPair{5, "kaputt \xFF", "broken"});
    words.add(SubEntryPair{6, "Ende\x1A", "end"});
    // The first "|" of a line ends the German part, so "a|b|c" would read back as "a" with "b|c".
    // That is why a "|" is refused on the German side but kept on the English one.
    words.add(SubEntryPair{7, "a|b", "c"});
    words.add(SubEntryPair{8, "x\ry", "z"});
    words.add(SubEntryPair{9,
                           "\xC5\x81\xC3\xB3"
                           "d\xC5\xBA",
                           "Lodz"});
    // The length is given because a string_view made from a plain literal would end at the NUL and
    // hold just "N".
    words.add(SubEntryPair{10, std::string_view("N\0ull", 5), "zero"});
    Text out;
    words.write(out);
    EXPECT_EQ(out, "Zug|railway\r\n");
    EXPECT_EQ(words.notInWindows1252().count, 4u);
    EXPECT_EQ(words.notInWindows1252().firstSources,
              (std::vector<std::string>{"line 3", "line 4", "line 5", "line 9"}));
    EXPECT_EQ(words.breakingTheLine().count, 4u);
    EXPECT_EQ(words.breakingTheLine().firstSources,
              (std::vector<std::string>{"line 6", "line 7", "line 8", "line 10"}));
}

TEST(CleanedWordList, SpellsTypographicFormsWithTheLettersWindows1252Has) {
    // The ligature ij (U+0133) becomes two letters. Below, the hyphens U+2010 and U+2011 become
    // "-" and the narrow no-break space U+202F a plain blank. None of these is in Windows-1252, so
    // without the respelling the pairs would be left out.
    EXPECT_EQ(LinesOf({{"Aaltierchen", "az\xC4\xB3naaltje"}}), "Aaltierchen|azijnaaltje\r\n");
    EXPECT_EQ(LinesOf({{"Abend\xE2\x80\x90", "avond\xE2\x80\x91"}}), "Abend-|avond-\r\n");
    EXPECT_EQ(LinesOf({{"\xC4\xB2sselmeer", "lac\xE2\x80\xAFIJssel"}}),
              "IJsselmeer|lac IJssel\r\n");
}

// Notes are stripped before pairs are compared: "{n}", "(Gebäude)" and "[archit.]" all go, and
// both sub-entries come down to "Haus|house".
TEST(CleanedWordList, WritesPairsThatOnlyTheirNotesSetApartOnce) {
    CleanedWordList words;
    words.add(SubEntryPair{1, "Haus {n}", "house"});
    words.add(SubEntryPair{2, "Haus (Geb\xC3\xA4ude)", "house [archit.]"});
    EXPECT_EQ(words.lines(), 1u);
}

TEST(CleanedWordList, PairsAFreeDictHeadwordWithEachTranslation) {
    const std::string_view lines[] = {"abaco <n, masc>", "pallottoliere, [math.] contatore"};
    CleanedWordList words;
    // The second argument of add says that the translations are German. With false the headword
    // goes to the left of the "|", with true to the right, so the German word is on the left
    // either way.
    words.add(FreeDictArticle{"Abakus /\xCB\x88\xC9\x91"
                              "bak\xCB\x8C\xCA\x8As/ <n>",
                              {lines[0], lines[1]}},
              false);
    words.add(FreeDictArticle{"levy /l\xCB\x88\xC9\x9Bvi/", {"Pf\xC3\xA4ndung <fem> [jur.]"}},
              true);
    // A headword that is nothing but a note leaves no word to pair, so "niente" gets no line.
    words.add(FreeDictArticle{"<pn>", {"niente"}}, false);
    Text out;
    words.write(out);
    // The first sense first, in a sense the first synonym first.
    EXPECT_EQ(out,
              "Abakus|abaco\r\nPf\xE4ndung|levy\r\nAbakus|pallottoliere\r\nAbakus|contatore\r\n");
}

TEST(CleanedWordList, OrdersAFreeDictDictionaryByStrengthThenByPlaceThenBySharing) {
    CleanedWordList deuFra;
    // "Haus" has "maison" as its first sense, "gars" and "type" as its third; "Heim" has
    // "maison" as its second synonym.
    deuFra.add(FreeDictArticle{"Haus /x/ <n, neut>", {"maison", "chambre", "gars, type"}}, false);
    deuFra.add(FreeDictArticle{"Heim /x/", {"foyer, maison"}}, false);
    Text out;
    deuFra.write(out);
    // "Haus|maison" and "Heim|foyer" are first in their articles, "Heim|maison" and "Haus|chambre"
    // second, then "gars" and "type" follow. Within the same place the pair with "maison", a word
    // that two articles share, goes ahead.
    EXPECT_EQ(out,
              "Haus|maison\r\nHeim|foyer\r\nHeim|maison\r\nHaus|chambre\r\nHaus|gars\r\n"
              "Haus|type\r\n");

    // eng-deu: the headword stands on the right; a word that two articles pair is stronger.
    CleanedWordList engDeu;
    engDeu.add(FreeDictArticle{"house /x/", {"Geb\xC3\xA4ude <n>, Haus <n>"}}, true);
    engDeu.add(FreeDictArticle{"house music /x/", {"House <n>"}}, true);
    engDeu.add(FreeDictArticle{"house /x/", {"Haus <n>"}}, true);
    // The second list writes into the same Text, so the lines of the first have to go before the
    // comparison.
    out.clear();
    engDeu.write(out);
    // "Haus|house" leads although "Haus" is just the second synonym of its first article: two
    // articles pair these words, and strength is compared before place.
    EXPECT_EQ(out, "Haus|house\r\nGeb\xE4ude|house\r\nHouse|house music\r\n");
}

TEST(CleanedWordList, DropsTheLinkTargetsSomeFreeDictTranslationsKeep) {
    CleanedWordList words;
    words.add(FreeDictArticle{"Haus /x/", {"gars, type, zig#zig", "kaki#Adjektiv_2"}}, false);
    words.add(FreeDictArticle{"Raute /x/", {"# (croisillon), C#"}}, false);
    Text out;
    words.write(out);
    // A "#" with text right after it starts a link target and is cut with that text: "zig#zig"
    // gives "zig". A "#" that ends the word belongs to it, as in "#" and "C#". Places run on
    // through the senses, so "zig" as third translation comes before "kaki" as fourth.
    EXPECT_EQ(out, "Raute|#\r\nHaus|gars\r\nRaute|C#\r\nHaus|type\r\nHaus|zig\r\nHaus|kaki\r\n");
}

Text NotesOf(const CleanedWordList& words) {
    Text notes;
    words.writeNotes(notes);
    return notes;
}

// A notes line is the list line, a TAB, the German notes, a TAB and the English notes, ended by
// "\n" alone. Just the notes in braces are kept here, so "[ugs.]" and "(away)" vanish, and
// "Baum|tree" without notes gets no line. Sorting goes by bytes, which puts "Haus" before "gehen".
TEST(CleanedWordList, WritesTheGrammarOfEachLinesWordsSortedByTheLine) {
    CleanedWordList words;
    words.add(SubEntryPair{1, "Haus {n}; Geb\xC3\xA4ude {n}", "house; building"});
    words.add(SubEntryPair{2, "gehen {vi} {ging; gegangen} [ugs.]", "to go {went; gone} (away)"});
    words.add(SubEntryPair{3, "Baum", "tree"});
    words.add(SubEntryPair{4, "etw. kaufen {vt}", "to buy sth."});
    // the same pair again: the notes of the first stay
    words.add(SubEntryPair{5, "Haus {m}", "house"});
    EXPECT_EQ(NotesOf(words), std::string(kListNotesHeader) +
                                  "Geb\xE4ude|building\t{n}\t\n"
                                  "Geb\xE4ude|house\t{n}\t\n"
                                  "Haus|building\t{n}\t\n"
                                  "Haus|house\t{n}\t\n"
                                  "gehen|to go\t{vi} {ging; gegangen}\t{went; gone}\n"
                                  "kaufen|to buy\t{vt}\t\n");
}

TEST(CleanedWordList, WritesFreeDictsPronunciationAndWordClassOnTheGermanSide) {
    CleanedWordList deuEng;
    deuEng.add(FreeDictArticle{"Hund /h\xCB\x88\xCA\x8Ant/ <masc, n, sg>", {"dog <n>, hound"}},
               false);
    // The notes of the headword are repeated on each of its lines, while a translation brings its
    // own: "dog" has "<n>", and the last field of "hound" stays empty.
    EXPECT_EQ(NotesOf(deuEng), std::string(kListNotesHeader) +
                                   "Hund|dog\t/h\xCB\x88\xCA\x8Ant/ <masc, n, sg>\t<n>\n"
                                   "Hund|hound\t/h\xCB\x88\xCA\x8Ant/ <masc, n, sg>\t\n");
    // German translations are the left field, with their own notes.
    CleanedWordList engDeu;
    engDeu.add(FreeDictArticle{"dog /d\xCB\x88\xC9\x92\x67/", {"Hund <m>"}}, true);
    // The pronunciation follows the headword, so with German translations it moves to the right
    // field.
    EXPECT_EQ(NotesOf(engDeu),
              std::string(kListNotesHeader) + "Hund|dog\t<m>\t/d\xCB\x88\xC9\x92\x67/\n");
}

// TAB separates the fields of a notes line, so one copied from the source would shift the fields
// after it.
TEST(CleanedWordList, KeepsTheNotesFileFreeOfBytesThatWouldBreakItsLines) {
    CleanedWordList words;
    // a TAB inside a note becomes a blank, as one between words does in the list
    words.add(SubEntryPair{1, "Haus {n\tx}", "house"});
    words.add(SubEntryPair{2, "Tab\tTaste {f}", "tab key"});
    EXPECT_EQ(NotesOf(words),
              std::string(kListNotesHeader) + "Haus|house\t{n x}\t\nTab Taste|tab key\t{f}\t\n");
}

}  // namespace
}  // namespace wb
