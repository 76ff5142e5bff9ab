#include "note_cleaning.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
        {"Wir nehmen es als selbstverständlich [ugs.], dass",
         "Wir nehmen es als selbstverständlich, dass"},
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

// Long fields whose "<" are never closed or whose "/" never close a note: each is read once,
// not once from every position (which took minutes for a field of a megabyte).
TEST(WithoutNotes, ReadsLongFieldsOfOpenAnglesAndSlashes) {
    constexpr std::size_t kRepeats = 1'000'000;
    const std::string angles(kRepeats, '<');
    std::string slashes;
    for (std::size_t i = 0; i < kRepeats / 3; ++i) slashes += "/a ";
    const std::pair<std::string, std::string> cases[] = {
        {angles, angles},
        {angles + ">", angles.substr(1)},  // the last "<" closes, the others stay
        {slashes, slashes.substr(0, slashes.size() - 1)},
        {slashes + "/", ""},  // the first "/" opens a note to the end
        {"x " + slashes + angles, "x " + slashes + angles},
    };
    for (const auto& [field, words] : cases) {
        EXPECT_EQ(WithoutNotes(field), words) << field.substr(0, 20) << "... of " << field.size();
        EXPECT_EQ(SplitOutsideNotes(field, "; ").size(), 1u);
    }
}

// The end of the note at `at` by a plain scan from there: brackets of one kind nest, only
// "<" needs its closer, and a "/" at the start of a word closes at the first "/" ending one.
std::size_t PlainNoteEnd(std::string_view text, std::size_t at) {
    constexpr auto npos = std::string_view::npos;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const char opener = text[at];
    if (opener == '/') {
        if ((at > 0 && !isBlank(text[at - 1])) || at + 1 >= text.size() || isBlank(text[at + 1]) ||
            text[at + 1] == '/')
            return npos;
        for (std::size_t i = at + 1; i < text.size(); ++i) {
            if (text[i] != '/') continue;
            if (i + 1 == text.size() || std::string_view(" \t;,|)").find(text[i + 1]) != npos)
                return i + 1;
        }
        return npos;
    }
    const std::string_view openers = "{[(<", closers = "}])>";
    const std::size_t kind = openers.find(opener);
    if (kind == npos) return npos;
    std::size_t depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == opener) ++depth;
        else if (text[i] == closers[kind] && --depth == 0) return i + 1;
    }
    return opener == '<' ? npos : text.size();
}

std::vector<std::string_view> PlainSplit(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = PlainNoteEnd(text, i);
        if (end != std::string_view::npos) {
            i = end;
        } else if (text.substr(i).starts_with(separator)) {
            pieces.push_back(text.substr(start, i - start));
            i += separator.size();
            start = i;
        } else {
            ++i;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

TEST(SplitOutsideNotes, FindsTheNotesThatAPlainScanFinds) {
    std::mt19937 random(12345);
    constexpr char kBytes[] = "<>/a ;{}()[],";
    std::uniform_int_distribution<std::size_t> byte(0, sizeof(kBytes) - 2);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    for (int round = 0; round < 50'000; ++round) {
        std::string text(length(random), ' ');
        for (char& c : text) c = kBytes[byte(random)];
        ASSERT_EQ(SplitOutsideNotes(text, "; "), PlainSplit(text, "; ")) << text;
        for (std::size_t at = 0; at < text.size(); ++at)
            ASSERT_EQ(NoteEnd(text, at), PlainNoteEnd(text, at)) << text << " at " << at;
    }
}

TEST(KeptNotes, KeepsTheNotesOfTheKindsAskedForAsTheyStand) {
    const struct {
        std::string_view field;
        std::string_view openers;
        std::string kept;
    } cases[] = {
        {"Haus {n}", "{", "{n}"},
        {"gehen {vi} {ging; gegangen}", "{", "{vi} {ging; gegangen}"},
        {"Abfall {m} [ugs.] (im Haus)", "{", "{m}"},
        {"Haus /h\xCB\x88"
         "a\xCA\x8As/ <neut, n, sg>",
         "/<",
         "/h\xCB\x88"
         "a\xCA\x8As/ <neut, n, sg>"},
        {"Haus /h\xCB\x88"
         "a\xCA\x8As/ <neut, n, sg>",
         "{", ""},
        {"house <n>", "/<", "<n>"},
        // a slash inside a word opens no note
        {"km/h {pl}", "{/", "{pl}"},
        // a note never closed would run to the end: left out
        {"Haus {n", "{", ""},
        {"{m} {f}", "{", "{m} {f}"},
        {"", "{", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KeptNotes(c.field, c.openers), c.kept) << c.field;
}

}  // namespace
}  // namespace wb
