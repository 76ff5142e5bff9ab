#include "note_cleaning.h"

#include <gtest/gtest.h>

namespace wb {
namespace {

TEST(WithoutNotes, TakesOffEveryKindOfNoteAndTheBlanksAroundIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"Haus {n}", "Haus"},
        {"gehen {vi} {went; gone}", "gehen"},
        {"Abfall {m} [Br.] [envir.]", "Abfall"},
        {"Aalen {n} (erdgeschichtliche Stufe) [geol.]", "Aalen"},
        {"demise [poet.] <death>", "demise"},
        {"allgemeine Geschäftsbedingungen {pl} /AGB/", "allgemeine Geschäftsbedingungen"},
        {"Abklappern {n} der (einzelnen) Inseln", "Abklappern der Inseln"},
        {"  blanks \t  inside  ", "blanks inside"},
        {"Bad Kötzting /bˈad (en)kˈɜːtstɪŋ(fr)/ <pn>", "Bad Kötzting"},
        // nested notes of one kind
        {"Hut (für (sehr) kalte Tage) {m}", "Hut"},
        // a note glued to a word joins what stands on either side
        {"beam(s)/beam", "beam/beam"},
        {"Lehrer(in)", "Lehrer"},
        // a blank before a note does not stay before punctuation
        {"Wir nehmen es als selbstverständlich [ugs.], dass", "Wir nehmen es als selbstverständlich, dass"},
        {"Herrschaftszeiten (noch einmal)!", "Herrschaftszeiten!"},
        {"Grinsemännchen {n} /:-)/", "Grinsemännchen"},
        {"account /a/c/; bank account", "account; bank account"},
        // an unclosed bracket note runs to the end of the field
        {"offen (ohne Ende", "offen"},
        {"nur {Notiz}", "nur"},
        {"{m}", ""},
        {"", ""},
    };
    for (const auto& [field, words] : cases) EXPECT_EQ(WithoutNotes(field), words) << field;
}

TEST(WithoutNotes, KeepsSlashesAndAnglesThatAreNoNotes) {
    const std::pair<std::string, std::string> cases[] = {
        {"km/h", "km/h"},
        {"und/oder", "und/oder"},
        {"ein bisschen / ein wenig", "ein bisschen / ein wenig"},
        {"R/S ratio >1", "R/S ratio >1"},
        {"x < y", "x < y"},
        {"a / b /", "a / b /"},
        {"/nie geschlossen", "/nie geschlossen"},
        {"mega…", "mega…"},
    };
    for (const auto& [field, words] : cases) EXPECT_EQ(WithoutNotes(field), words) << field;
}

TEST(SplitOutsideNotes, CutsOnlyOutsideTheNotes) {
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(SplitOutsideNotes("gehen {vi} {went; gone}; laufen", "; "),
              (Pieces{"gehen {vi} {went; gone}", "laufen"}));
    EXPECT_EQ(SplitOutsideNotes("general conditions (of business; of sale); terms", "; "),
              (Pieces{"general conditions (of business; of sale)", "terms"}));
    EXPECT_EQ(SplitOutsideNotes("a; b; c", "; "), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitOutsideNotes("Abakus, Rechenbrett <n, masc>", ", "),
              (Pieces{"Abakus", "Rechenbrett <n, masc>"}));
    EXPECT_EQ(SplitOutsideNotes("", "; "), (Pieces{""}));
    EXPECT_EQ(SplitOutsideNotes("x; ", "; "), (Pieces{"x", ""}));
}

TEST(CleanSynonyms, LeavesOutSynonymsThatAreOnlyNotes) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(CleanSynonyms("Abfall {m}; Hausabfall {m}; Kehricht {m}", "; "),
              (Words{"Abfall", "Hausabfall", "Kehricht"}));
    EXPECT_EQ(CleanSynonyms("(zoologische Gattung); Aal {m}", "; "), (Words{"Aal"}));
    EXPECT_EQ(CleanSynonyms("[ugs.]", "; "), Words{});
}

}  // namespace
}  // namespace wb
