// The desktop search's ranking, its index and the index saved between runs.
#include "forgiving_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base_forms.h"
#include "dictionary_io_error.h"
#include "fault_file_system.h"
#include "forgiving_fold.h"
#include "forgiving_index.h"
#include "temp_dir.h"
#include "word_bytes.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

// "right : left [tier]" of every match, the translation marked with "*".
std::vector<std::string> Shown(const std::vector<ForgivingMatch>& matches) {
    std::vector<std::string> shown;
    for (const ForgivingMatch& match : matches) {
        const bool leftIsTranslation = match.translation == Side::Left;
        shown.push_back((leftIsTranslation ? "" : "*") + match.right + " : " +
                        (leftIsTranslation ? "*" : "") + match.left + " [" +
                        std::to_string(static_cast<int>(match.tier)) + "]");
    }
    return shown;
}

std::unique_ptr<BaseForms> IrregularOnly() {
    auto forms = std::make_unique<BaseForms>("/nonexistent");
    forms->addIrregular("went", "go");
    forms->addIrregular("went", "to go");
    return forms;
}

class ForgivingSearchTest : public ::testing::Test {
protected:
    test::TempDir dir{false};
    std::string path = (dir.path() / "woerter.txt").string();
    std::string saved = (dir.path() / "search-index").string();

    void writeList(std::string_view bytes) const {
        // Into place by a rename, as an import replaces a list.
        dir.write("new.txt", bytes);
        fs::rename(dir.path() / "new.txt", path);
    }
};

TEST_F(ForgivingSearchTest, RanksByTierThenByTheListsOrder) {
    writeList(
        "Zwerchfell|diaphragm\r\n"  // "erchf" stands inside it
        "Bahnhof|station\r\n"       // within one edit of "bahnhfo"
        "to go on|weitergehen\r\n"  // a word equal to a base form of "went"
        "gehen|to go\r\n"           // a field equal to a base form
        "ging|went\r\n");           // a field equal to the query
    ForgivingSearch search(path, IrregularOnly);
    search.prepare();
    ASSERT_TRUE(search.indexed());
    EXPECT_EQ(Shown(search.search("went", 20)),
              (std::vector<std::string>{"went : *ging [0]", "to go : *gehen [1]",
                                        "*weitergehen : to go on [2]"}));
    EXPECT_EQ(Shown(search.search("Bahnhfo", 20)),
              (std::vector<std::string>{"*station : Bahnhof [5]"}));
    EXPECT_EQ(Shown(search.search("erchf", 20)),
              (std::vector<std::string>{"*diaphragm : Zwerchfell [6]"}));
}

TEST_F(ForgivingSearchTest, EveryTierInItsPlace) {
    // The list's order is the other way round.
    writeList(
        "Hausen|x\r\n"           // within one edit of "hausn"
        "alte Hausnummer|x\r\n"  // a word beginning with the query
        "Hausnummer|x\r\n"       // a field beginning with the query
        "altes Hausn|x\r\n"      // a word equal to the query
        "Hausn|x\r\n");          // a field equal to the query
    ForgivingSearch search(path, IrregularOnly);
    search.prepare();
    EXPECT_EQ(
        Shown(search.search("hausn", 20)),
        (std::vector<std::string>{"*x : Hausn [0]", "*x : altes Hausn [2]", "*x : Hausnummer [3]",
                                  "*x : alte Hausnummer [4]", "*x : Hausen [5]"}));
    // Within a tier, the list's order; the limit cuts the worst tiers first.
    writeList("Hausa|b\r\nHausb|a\r\nHaus|c\r\n");
    EXPECT_EQ(Shown(search.search("haus", 2)),
              (std::vector<std::string>{"*c : Haus [0]", "*b : Hausa [3]"}));
}

struct OrderCase {
    const char* query;
    std::vector<std::string> shown;
};

TEST_F(ForgivingSearchTest, ANearWordBeatsALongerOneThatBeginsWithTheQuery) {
    writeList(
        "Lampreten|lampreys\r\n"
        "Waserl|Wasserl\r\n"
        "Lampe|lamp\r\n"
        "Wasser|water\r\n"
        "Hausaufgabe|homework\r\n"
        "Haut|skin\r\n"
        "Haus|house\r\n");
    ForgivingSearch search(path, IrregularOnly);
    search.prepare();
    const std::vector<OrderCase> cases{
        // No word of the list: the word within one edit first, the continuations after it.
        {"Lampr", {"*lamp : Lampe [5]", "*lampreys : Lampreten [3]"}},
        // A near word that begins with the query is one of its continuations.
        {"Waser", {"*water : Wasser [5]", "*Wasserl : Waserl [3]"}},
        // A word of the list: its continuations before the words near it.
        {"Haus", {"*house : Haus [0]", "*homework : Hausaufgabe [3]", "*skin : Haut [5]"}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(Shown(search.search(c.query, 20)), c.shown) << c.query;
}

TEST_F(ForgivingSearchTest, TheSpellingAsTypedFirstAHyphenABlankAFewRowsOfTwoLetters) {
    writeList(
        "Bar|bar\r\n"
        "B\xE4r|bear\r\n"
        "living room set|Sitzgruppe\r\n"
        "living-room|Wohnzimmer\r\n"
        "hoo-ha|Getue\r\n"
        "ha-ha|Lachen\r\n"
        "Rosch Ha-Schana|Neujahr\r\n"
        "aha|oh\r\n"
        "ein ha|one more\r\n"
        "ha ha|again\r\n"
        "haben|to have\r\n");
    ForgivingSearch search(path, IrregularOnly);
    search.prepare();
    const std::vector<OrderCase> cases{
        {"B\xE4r", {"*bear : B\xE4r [0]", "*bar : Bar [0]"}},
        {"Bar", {"*bar : Bar [0]", "*bear : B\xE4r [0]"}},
        {"living room", {"*Wohnzimmer : living-room [0]", "*Sitzgruppe : living room set [2]"}},
        {"living-room", {"*Wohnzimmer : living-room [0]", "*Sitzgruppe : living room set [2]"}},
        // Three rows of the word "ha", then the fields and the words that begin with it.
        {"ha",
         {"*Getue : hoo-ha [2]", "*Lachen : ha-ha [2]", "*Neujahr : Rosch Ha-Schana [2]",
          "*again : ha ha [3]", "*to have : haben [3]", "*one more : ein ha [4]", "*oh : aha [6]"}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(Shown(search.search(c.query, 20)), c.shown) << c.query;
}

TEST_F(ForgivingSearchTest, ForgivesSpellingsBothWays) {
    writeList(
        "Stra\xDF"
        "e|street\r\n"
        "Strasse|Swiss street\r\n"
        "M\xE4"
        "dchen|girl\r\n"
        "Maedchen|girl, written out\r\n");
    ForgivingSearch search(path, IrregularOnly);
    const std::vector<std::string> street{
        "*street : Stra\xDF"
        "e [0]",
        "*Swiss street : Strasse [0]"};
    // The spelling as typed first, the others in the list's order.
    EXPECT_EQ(Shown(search.search("Strasse", 20)),
              (std::vector<std::string>{street[1], street[0]}));
    EXPECT_EQ(Shown(search.search("STRA\xDF"
                                  "E",
                                  20)),
              street);
    const std::vector<std::string> girl{
        "*girl : M\xE4"
        "dchen [0]",
        "*girl, written out : Maedchen [0]"};
    EXPECT_EQ(Shown(search.search("Maedchen", 20)), (std::vector<std::string>{girl[1], girl[0]}));
    EXPECT_EQ(Shown(search.search("m\xC4"
                                  "dchen",
                                  20)),
              girl);
    // Without the "e", the written-out spelling is one typing error away.
    EXPECT_EQ(Shown(search.search("madchen", 20)),
              (std::vector<std::string>{girl[0], "*girl, written out : Maedchen [5]"}));
}

TEST_F(ForgivingSearchTest, FoundInTheRightFieldTheLeftIsTheTranslation) {
    writeList("Haus|house\r\nhouse|house\r\n");
    ForgivingSearch search(path, IrregularOnly);
    EXPECT_EQ(Shown(search.search("house", 20)),
              (std::vector<std::string>{"house : *Haus [0]", "*house : house [0]"}));
}

TEST_F(ForgivingSearchTest, ALoneLineFeedIsTextOfItsLineAndACrFindsNothing) {
    writeList("a\nb|x\r\nb|y\r\n");
    ForgivingSearch search(path, IrregularOnly);
    EXPECT_EQ(Shown(search.search("a\nb", 20)), (std::vector<std::string>{"*x : a\nb [0]"}));
    EXPECT_EQ(Shown(search.search("\nb", 20)), (std::vector<std::string>{"*x : a\nb [6]"}));
    EXPECT_TRUE(search.search("b\r", 20).empty());
    EXPECT_TRUE(search.search("", 20).empty());
}

TEST_F(ForgivingSearchTest, ALineListedTwiceIsHandedOutOnce) {
    std::string list;
    for (int i = 0; i < 50; ++i) list += "Haus|house\r\n";
    list += "Hausboot|houseboat\r\n";
    writeList(list);
    ForgivingSearch search(path, IrregularOnly);
    EXPECT_EQ(Shown(search.search("haus", 20)),
              (std::vector<std::string>{"*house : Haus [0]", "*houseboat : Hausboot [3]"}));
}

// Once the program is asked to quit, a build reads no further and makes no index, and a
// search line by line reads no further either: the list's length does not hold the way out.
TEST_F(ForgivingSearchTest, AskedToStopItNeitherBuildsNorReadsOn) {
    writeList("Haus|house\r\n");
    ForgivingSearch search(path, IrregularOnly, saved);
    search.setStopAsked([] { return true; });
    search.prepare();
    EXPECT_FALSE(search.indexed());
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_TRUE(search.search("haus", 20).empty());

    ForgivingSearch going(path, IrregularOnly, saved);
    going.setStopAsked([] { return false; });
    going.prepare();
    EXPECT_TRUE(going.indexed());
    EXPECT_EQ(Shown(going.search("haus", 20)), (std::vector<std::string>{"*house : Haus [0]"}));
}

TEST_F(ForgivingSearchTest, AReplacedListIsIndexedAnew) {
    writeList("Haus|house\r\n");
    ForgivingSearch search(path, IrregularOnly);
    EXPECT_EQ(Shown(search.search("haus", 20)), (std::vector<std::string>{"*house : Haus [0]"}));
    writeList("Haus|building\r\n");
    EXPECT_EQ(Shown(search.search("haus", 20)), (std::vector<std::string>{"*building : Haus [0]"}));
    fs::remove(path);
    EXPECT_THROW(search.search("haus", 20), DictionaryIoError);
    fs::create_directory(path);
    try {
        search.search("haus", 20);
        FAIL() << "a folder was searched";
    } catch (const DictionaryIoError& error) {
        EXPECT_EQ(error.number(), kAccessDenied);
    }
}

TEST_F(ForgivingSearchTest, AListTooLargeToIndexIsSearchedLineByLineKeepingLittle) {
    std::string list;
    for (int i = 0; i < 5000; ++i) list += "Haus" + std::to_string(i) + "|house\r\n";
    list += "Haus|home\r\n";
    writeList(list);
    ForgivingSearch search(path, IrregularOnly, {}, HostFileSystem(), 1000);
    const std::vector<ForgivingMatch> matches = search.search("haus", 3);
    search.prepare();
    EXPECT_FALSE(search.indexed());
    EXPECT_EQ(Shown(matches), (std::vector<std::string>{"*home : Haus [0]", "*house : Haus0 [3]",
                                                        "*house : Haus1 [3]"}));
    EXPECT_EQ(search.heldBytes(), 0u);
}

// A list too large to index is searched line by line, without base forms and typing errors:
// the tiers it has rank as the index ranks them, the word equal to the query among them.
TEST_F(ForgivingSearchTest, LineByLineTheTiersItHasRankAsFromTheIndex) {
    writeList(
        "Haustor|gate\r\n"
        "altes Haus|old house\r\n"
        "Reihenhaus|row house\r\n"
        "Haus|house\r\n"
        "to go on|weitergehen\r\n"
        "Gold|gold\r\n"
        "gehen|to go\r\n"
        "go-kart|Gokart\r\n"
        "Ferien-Haus|holiday home\r\n"
        "zu Hause|at home\r\n"
        "Bau (Haus)|building\r\n"
        "Haus {n}|house\r\n"
        "Zwerchfell|diaphragm\r\n"
        "hoo-ha|Trara\r\n"
        "ha-ha|Aha-Effekt\r\n"
        "ha ha|haha\r\n"
        "haha|haha\r\n"
        "oh ha|oha\r\n"
        "Hals|neck\r\n"
        "aha|ah\r\n");
    const auto none = [] { return std::make_unique<BaseForms>("/nonexistent"); };
    ForgivingSearch indexed(path, none);
    indexed.prepare();
    ASSERT_TRUE(indexed.indexed());
    ForgivingSearch lineByLine(path, none, {}, HostFileSystem(), 10);
    const struct {
        const char* query;
        std::vector<std::string> shown;
    } cases[] = {
        {"go",
         {"*weitergehen : to go on [2]", "to go : *gehen [2]", "*Gokart : go-kart [2]",
          "*gold : Gold [3]"}},
        {"haus",
         {"*house : Haus [0]", "*old house : altes Haus [2]", "*holiday home : Ferien-Haus [2]",
          "*building : Bau (Haus) [2]", "*house : Haus {n} [2]", "*gate : Haustor [3]",
          "*at home : zu Hause [4]", "*neck : Hals [5]", "*row house : Reihenhaus [6]"}},
        {"home", {"holiday home : *Ferien-Haus [2]", "at home : *zu Hause [2]"}},
        {"erchf", {"*diaphragm : Zwerchfell [6]"}},
        // Two letters: three rows of the phrases that hold them as a word, the others with
        // the fields and words that begin with them; in a tier the lines that hold the query
        // as typed first.
        {"ha",
         {"*Trara : hoo-ha [2]", "*Aha-Effekt : ha-ha [2]", "*haha : ha ha [2]", "*haha : haha [3]",
          "*gate : Haustor [3]", "*house : Haus [3]", "*house : Haus {n} [3]", "*neck : Hals [3]",
          "*oha : oh ha [4]", "*old house : altes Haus [4]", "*holiday home : Ferien-Haus [4]",
          "*at home : zu Hause [4]", "*building : Bau (Haus) [4]", "*row house : Reihenhaus [6]",
          "*ah : aha [6]"}},
    };
    for (const auto& c : cases) {
        std::vector<ForgivingMatch> fromTheIndex = indexed.search(c.query, 20);
        EXPECT_EQ(Shown(fromTheIndex), c.shown) << c.query;
        // The typing errors only the index forgives.
        std::erase_if(fromTheIndex, [](const ForgivingMatch& match) {
            return match.tier == ForgivingTier::NearWord;
        });
        EXPECT_EQ(Shown(lineByLine.search(c.query, 20)), Shown(fromTheIndex)) << c.query;
        EXPECT_FALSE(lineByLine.indexed());
    }
}

// The rows of `lineByLine` for `query` are those of `indexed` without the typing errors, which
// only the index forgives: where the index gave a line as a word near the query, line by line
// it may stand in a later tier, and is left out of the comparison.
void ExpectTheIndexsRowsLineByLine(ForgivingSearch& indexed, ForgivingSearch& lineByLine,
                                   const Text& query, std::size_t limit) {
    std::vector<ForgivingMatch> fromTheIndex = indexed.search(query, limit);
    std::vector<ForgivingMatch> near;
    for (const ForgivingMatch& match : fromTheIndex)
        if (match.tier == ForgivingTier::NearWord) near.push_back(match);
    std::erase_if(fromTheIndex, [](const ForgivingMatch& match) {
        return match.tier == ForgivingTier::NearWord;
    });
    std::vector<ForgivingMatch> got = lineByLine.search(query, limit);
    std::erase_if(got, [&near](const ForgivingMatch& match) {
        return std::any_of(near.begin(), near.end(), [&match](const ForgivingMatch& other) {
            return other.left == match.left && other.right == match.right;
        });
    });
    EXPECT_EQ(Shown(got), Shown(fromTheIndex)) << query;
}

std::unique_ptr<BaseForms> SomeBaseForms() {
    std::unique_ptr<BaseForms> forms = IrregularOnly();
    forms->addIrregular("Hauses", "Haus");
    return forms;
}

constexpr const char* kSpellingsList =
    "Stra\xDF"
    "e|street\r\n"
    "Strasse|Swiss street\r\n"
    "Stra\xDF"
    "enbahn|tram\r\n"
    "Durchgangsstrasse|thoroughfare\r\n"
    "M\xE4"
    "dchen|girl\r\n"
    "Maedchen|girl, written out\r\n"
    "Herr des Hauses|host\r\n"
    "Hausboot|houseboat\r\n"
    "Haus|house\r\n"
    "wentletrap|Wendeltreppe\r\n"
    "to go on|weitergehen\r\n"
    "gehen|to go\r\n"
    "go-kart|Gokart\r\n"
    "ging|went\r\n"
    "living room set|Sitzgruppe\r\n"
    "living-room|Wohnzimmer\r\n"
    "hoo-ha|Getue\r\n"
    "ha-ha|Lachen\r\n"
    "Rosch Ha-Schana|Neujahr\r\n"
    "ha ha|again\r\n"
    "haben|to have\r\n"
    "Bau (Haus)|building\r\n"
    "Fu\xDF|foot\r\n"
    "Fuss|foot, Swiss\r\n"
    "Pfosten|post\r\n"
    "a|b|c\r\n";

// A list too large to index is searched line by line with the tiers of the index but for the
// typing errors: the spellings, the base forms and the words equal to either.
TEST_F(ForgivingSearchTest, LineByLineTheRowsOfTheIndexButForTheTypingErrors) {
    writeList(kSpellingsList);
    ForgivingSearch indexed(path, SomeBaseForms);
    indexed.prepare();
    ASSERT_TRUE(indexed.indexed());
    ForgivingSearch lineByLine(path, SomeBaseForms, {}, HostFileSystem(), 0);
    const std::vector<std::string> street{"*Swiss street : Strasse [0]",
                                          "*street : Stra\xDF"
                                          "e [0]",
                                          "*tram : Stra\xDF"
                                          "enbahn [3]",
                                          "*thoroughfare : Durchgangsstrasse [6]"};
    const std::vector<std::string> girl{
        "*girl : M\xE4"
        "dchen [0]",
        "*girl, written out : Maedchen [0]"};
    const std::vector<OrderCase> cases{
        {"Strasse", street},
        {"Stra\xDF"
         "e",
         {street[1], street[0], street[2], street[3]}},
        {"Maedchen", {girl[1], girl[0]}},
        {"M\xE4"
         "dchen",
         girl},
        {"Hauses",
         {"*house : Haus [1]", "*host : Herr des Hauses [2]", "*building : Bau (Haus) [2]"}},
        {"went",
         {"went : *ging [0]", "to go : *gehen [1]", "*weitergehen : to go on [2]",
          "*Gokart : go-kart [2]", "*Wendeltreppe : wentletrap [3]"}},
        {"living room", {"*Wohnzimmer : living-room [0]", "*Sitzgruppe : living room set [2]"}},
        {"living-room", {"*Wohnzimmer : living-room [0]", "*Sitzgruppe : living room set [2]"}},
        {"go", {"*weitergehen : to go on [2]", "to go : *gehen [2]", "*Gokart : go-kart [2]"}},
        {"ha",
         {"*Getue : hoo-ha [2]", "*Lachen : ha-ha [2]", "*Neujahr : Rosch Ha-Schana [2]",
          "*again : ha ha [3]", "*to have : haben [3]", "*houseboat : Hausboot [3]",
          "*house : Haus [3]", "*host : Herr des Hauses [4]", "*building : Bau (Haus) [4]"}},
        // Inside a ß, at either end of the query.
        {"sen",
         {"*tram : Stra\xDF"
          "enbahn [6]"}},
        {"Fuss", {"*foot, Swiss : Fuss [0]", "*foot : Fu\xDF [0]"}},
        // A "|" after the first is part of the right field.
        {"b|c", {"b|c : *a [0]"}},
        {"Quarzuhr", {}},
    };
    for (const OrderCase& c : cases) {
        std::vector<ForgivingMatch> fromTheIndex = indexed.search(c.query, 20);
        std::erase_if(fromTheIndex, [](const ForgivingMatch& match) {
            return match.tier == ForgivingTier::NearWord;
        });
        EXPECT_EQ(Shown(fromTheIndex), c.shown) << c.query;
        EXPECT_EQ(Shown(lineByLine.search(c.query, 20)), c.shown) << c.query;
        EXPECT_FALSE(lineByLine.indexed());
    }
}

// Once the tiers of the base forms are full, the search line by line stops looking for what
// only the base forms need, but still finds the query itself, however late in the list.
TEST_F(ForgivingSearchTest, LineByLineFullTiersOfTheBaseFormsHideNoLaterSpelling) {
    std::string list;
    for (int i = 0; i < 5; ++i) list += "gehen" + std::to_string(i) + "|to go\r\n";
    for (int i = 0; i < 5; ++i) list += "weiter" + std::to_string(i) + "|to go on\r\n";
    // Beyond the first block read.
    for (int i = 0; i < 20000; ++i) list += "Wort" + std::to_string(i) + "|word\r\n";
    list += "ein|went off\r\nging|went\r\nx|to go\r\n";
    writeList(list);
    ForgivingSearch indexed(path, SomeBaseForms);
    indexed.prepare();
    ASSERT_TRUE(indexed.indexed());
    ForgivingSearch lineByLine(path, SomeBaseForms, {}, HostFileSystem(), 0);
    // Five rows: both tiers of the base forms are full within the first block read.
    const std::vector<std::string> expected{"went : *ging [0]", "to go : *gehen0 [1]",
                                            "to go : *gehen1 [1]", "to go : *gehen2 [1]",
                                            "to go : *gehen3 [1]"};
    EXPECT_EQ(Shown(indexed.search("went", 5)), expected);
    EXPECT_EQ(Shown(lineByLine.search("went", 5)), expected);
    ExpectTheIndexsRowsLineByLine(indexed, lineByLine, "went", 20);
}

// Every stretch of a few bytes of the list's lines, as it stands, folded and with umlauts
// written out, finds line by line what the index finds.
TEST_F(ForgivingSearchTest, LineByLineEveryPartOfTheListFindsTheIndexsRows) {
    writeList(kSpellingsList);
    ForgivingSearch indexed(path, SomeBaseForms);
    indexed.prepare();
    ASSERT_TRUE(indexed.indexed());
    ForgivingSearch lineByLine(path, SomeBaseForms, {}, HostFileSystem(), 0);
    std::set<Text> queries;
    std::string_view list = kSpellingsList;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find("\r\n", start);
        const std::string_view line = list.substr(start, end - start);
        start = end + 2;
        for (std::size_t at = 0; at < line.size(); ++at)
            for (std::size_t size = 1; size <= 6 && at + size <= line.size(); ++size) {
                const Text part(line.substr(at, size));
                queries.insert(part);
                queries.insert(ForgivingFold(part));
                queries.insert(SpellingVariants(part).back());
            }
    }
    for (const Text& query : queries) {
        ExpectTheIndexsRowsLineByLine(indexed, lineByLine, query, 20);
        ExpectTheIndexsRowsLineByLine(indexed, lineByLine, query, 3);
    }
}

TEST_F(ForgivingSearchTest, TheSavedIndexServesTheNextStartWhileTheListStaysTheSame) {
    writeList("Haus|house\r\nMaus|mouse\r\n");
    {
        ForgivingSearch first(path, IrregularOnly, saved);
        first.startIndexing();
        EXPECT_FALSE(first.indexed());
        first.prepare();
        // Built, saved, and then mapped from the file in place of the memory built in.
        EXPECT_TRUE(first.indexIsMapped());
    }
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    {
        ForgivingSearch second(path, IrregularOnly, saved);
        // At once, without building.
        second.startIndexing();
        EXPECT_TRUE(second.indexed());
        EXPECT_TRUE(second.indexIsMapped());
        EXPECT_EQ(Shown(second.search("maus", 20)),
                  (std::vector<std::string>{"*mouse : Maus [0]", "*house : Haus [5]"}));
    }
    // Another version of the list: the saved index is not used, and is saved anew.
    writeList("Haus|building\r\n");
    {
        ForgivingSearch third(path, IrregularOnly, saved);
        third.startIndexing();
        EXPECT_FALSE(third.indexed());
        EXPECT_EQ(Shown(third.search("haus", 20)),
                  (std::vector<std::string>{"*building : Haus [0]"}));
        third.prepare();
    }
    ForgivingSearch fourth(path, IrregularOnly, saved);
    fourth.startIndexing();
    EXPECT_TRUE(fourth.indexIsMapped());
    // Its pages can be let go of, and are mapped again as a query needs them.
    fourth.releaseMappedPages();
    EXPECT_EQ(Shown(fourth.search("haus", 20)), (std::vector<std::string>{"*building : Haus [0]"}));
}

TEST_F(ForgivingSearchTest, ASavedIndexThatDoesNotFitIsNotUsed) {
    writeList("Haus|house\r\n");
    const FileIdentity list = IdentityOf(path.c_str());
    const std::string data = "Haus|house\r\n";
    ASSERT_TRUE(ForgivingIndex(data).save(saved, list));
    EXPECT_TRUE(ForgivingIndex::Load(saved, list));
    std::string bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto loadsWith = [&](const std::string& changed) {
        std::ofstream(saved, std::ios::binary | std::ios::trunc) << changed;
        return ForgivingIndex::Load(saved, list) != nullptr;
    };
    // Cut short, one byte more, another mark, a line start beyond the list.
    EXPECT_FALSE(loadsWith(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(loadsWith(bytes + "x"));
    std::string marked = bytes;
    marked[0] = 'X';
    EXPECT_FALSE(loadsWith(marked));
    std::string beyond = bytes;
    // After the header: the line starts (0, then the list's size), the folded line starts
    // (two), the keys (two fields), the word starts (three), then "haus\rhouse\r" and
    // "haushouse".
    const std::size_t header = bytes.size() - (4 * (2 + 2 + 2 + 3) + 11 + 9);
    beyond[header + 4] = '\x7F';
    EXPECT_FALSE(loadsWith(beyond));
    // The folded lines ending before the folded text does, which would leave keys in no line.
    std::string shortLines = bytes;
    shortLines[header + 12] = '\x05';
    EXPECT_FALSE(loadsWith(shortLines));
    EXPECT_TRUE(loadsWith(bytes));
    // Made for another list.
    writeList("Haus|home\r\n");
    EXPECT_FALSE(ForgivingIndex::Load(saved, IdentityOf(path.c_str())));
    EXPECT_FALSE(ForgivingIndex::Load(saved, FileIdentity{}));
    EXPECT_FALSE(ForgivingIndex::Load((dir.path() / "none").string(), list));
}

// A list larger than one indexed within the query: the first query of a start maps the saved
// index and answers from it; with none saved, it waits for the index being built and forgives
// all the same. The wait is made long here: on a machine busy enough the build outlasts the
// usual one, which is the benchmark's to measure.
TEST_F(ForgivingSearchTest, TheFirstQueryOfAStartAnswersFromTheSavedIndex) {
    std::string list;
    while (list.size() <= ForgivingSearch::kIndexedAtOnceBytes)
        list += "Wort" + std::to_string(list.size()) + "|word\r\n";
    list += "Strasse|street\r\n";
    writeList(list);
    {
        ForgivingSearch first(path, IrregularOnly, saved);
        first.setWaitForIndex(std::chrono::minutes(2));
        first.startIndexing();
        EXPECT_FALSE(first.indexed());
        // Line by line, the earlier ranking would write no ß as ss.
        EXPECT_EQ(Shown(first.search("Stra\xDF"
                                     "e",
                                     20)),
                  (std::vector<std::string>{"*street : Strasse [0]"}));
        // Answered from memory while it is saved.
        first.prepare();
        EXPECT_TRUE(first.indexIsMapped());
    }
    ForgivingSearch second(path, IrregularOnly, saved);
    EXPECT_EQ(Shown(second.search("Stra\xDF"
                                  "e",
                                  20)),
              (std::vector<std::string>{"*street : Strasse [0]"}));
    EXPECT_TRUE(second.indexIsMapped());
}

// The host's file functions, but reads from any thread other than the one that made it wait
// while the reads are held: the building thread's, not the test's queries'.
class BuildHeldFileSystem final : public FileSystem {
public:
    void hold() {
        const std::lock_guard<std::mutex> lock(guard_);
        held_ = true;
    }
    void release() {
        {
            const std::lock_guard<std::mutex> lock(guard_);
            held_ = false;
        }
        released_.notify_all();
    }
    int open(const char* path, int flags) override { return host_.open(path, flags); }
    ssize_t read(int fd, void* buffer, std::size_t size) override {
        if (std::this_thread::get_id() != owner_) {
            std::unique_lock<std::mutex> lock(guard_);
            released_.wait(lock, [this] { return !held_; });
        }
        return host_.read(fd, buffer, size);
    }
    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override {
        return host_.pread(fd, buffer, size, offset);
    }
    int close(int fd) override { return host_.close(fd); }
    int fstat(int fd, struct stat* status) override { return host_.fstat(fd, status); }
    int stat(const char* path, struct stat* status) override { return host_.stat(path, status); }
    int flock(int fd, int operation) override { return host_.flock(fd, operation); }

private:
    FileSystem& host_ = HostFileSystem();
    const std::thread::id owner_ = std::this_thread::get_id();
    std::mutex guard_;
    std::condition_variable released_;
    bool held_ = false;
};

// Neither shell asks the first query of a start again: told to, that query waits longer for
// the index being built, and forgives a typing error, which line by line it cannot. The
// queries after it wait the usual time, here none.
TEST_F(ForgivingSearchTest, TheFirstQueryWaitsLongerForTheIndexWhenToldTo) {
    std::string list;
    while (list.size() <= ForgivingSearch::kIndexedAtOnceBytes)
        list += "Wort" + std::to_string(list.size()) + "|word\r\n";
    list += "Schmetterling|butterfly\r\n";
    writeList(list);
    const std::vector<std::string> forgiven{"*butterfly : Schmetterling [5]"};
    for (const bool longer : {false, true}) {
        BuildHeldFileSystem files;
        // The build goes on a while after the query came: it is let go 300 ms later. A query
        // that waits for it answers from the index, one that does not answers line by line.
        const auto releasedLater = [&files] {
            return std::jthread([&files] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                files.release();
            });
        };
        files.hold();
        ForgivingSearch search(path, IrregularOnly, {}, files);
        search.setWaitForIndex(std::chrono::milliseconds(0));
        if (longer) search.setWaitForFirstQuery(std::chrono::minutes(2));
        search.startIndexing();
        {
            const std::jthread releasing = releasedLater();
            EXPECT_EQ(Shown(search.search("Schmetterlnig", 20)),
                      longer ? forgiven : std::vector<std::string>())
                << longer;
        }
        search.prepare();
        EXPECT_EQ(Shown(search.search("Schmetterlnig", 20)), forgiven) << longer;
        // A list replaced is indexed anew; the query meanwhile does not wait for it.
        files.hold();
        writeList(list + "Zitronenfalter|brimstone\r\n");
        const std::jthread releasing = releasedLater();
        EXPECT_EQ(Shown(search.search("Schmetterlnig", 20)), std::vector<std::string>()) << longer;
    }
}

// As when the provider starts before the list is imported.
// The file system it is given sees all it does with the list: the stopping one of the provider,
// and a test's, which counts and fails calls.
TEST_F(ForgivingSearchTest, ItsFileSystemSeesEveryLookAtTheListAndEveryReadOfIt) {
    std::string list;
    for (int i = 0; i < 40; ++i) list += "Haus" + std::to_string(i) + "|house\r\n";
    writeList(list);
    test::FaultFileSystem files;
    {
        ForgivingSearch search(path, IrregularOnly, {}, files);
        search.prepare();
        ASSERT_TRUE(search.indexed());
        // The list held open for the lines handed out, and read whole once for the index.
        EXPECT_EQ(files.opens, 2);
        files.stats = 0;
        files.fstats = 0;
        files.preads = 0;
        EXPECT_EQ(search.search("haus", 20).size(), 20u);
        // One look at the list for a query, and its lines, which lie together, in one read.
        EXPECT_EQ(files.stats, 1);
        EXPECT_EQ(files.fstats, 0);
        EXPECT_EQ(files.preads, 1);
        files.failPreadNumber = files.preads + 1;
        EXPECT_THROW(search.search("haus", 20), DictionaryIoError);
    }
    EXPECT_TRUE(files.allReleased());
}

TEST_F(ForgivingSearchTest, AListThatAppearsLaterIsIndexed) {
    ForgivingSearch search(path, IrregularOnly, saved);
    search.startIndexing();
    EXPECT_FALSE(search.indexed());
    EXPECT_THROW(search.search("haus", 20), DictionaryIoError);
    writeList("Haus|house\r\n");
    search.prepare();
    EXPECT_TRUE(search.indexed());
    EXPECT_EQ(Shown(search.search("haus", 20)), (std::vector<std::string>{"*house : Haus [0]"}));
}

// Built on several threads, the index is the one built on one: every part alike.
TEST(ForgivingIndex, SharedOutAmongThreadsItIsTheSameIndex) {
    std::string varied;
    for (int i = 0; i < 3000; ++i)
        varied += "Haus" + std::to_string(i % 97) + " am See|house " + std::to_string(i) +
                  (i % 5 == 0   ? "\r"
                   : i % 7 == 0 ? "\n\r\n"
                                : "\r\n");
    varied +=
        "Stra\xDF"
        "e|street\r\n|\r\nohne Trenner\r\n\r\n";
    for (const std::string& list :
         {varied, std::string("Haus|house"), std::string("\r\n\r"), std::string()}) {
        const ForgivingIndex one(list, nullptr, 1);
        const auto keysOf = [](const ForgivingIndex& index) {
            const ForgivingIndex::Range all = index.beginningWith("");
            return std::vector<ForgivingIndex::Key>(all.first, all.last);
        };
        const auto wordsOf = [](const ForgivingIndex& index) {
            std::vector<std::string> words;
            for (std::size_t i = 0; i < index.wordCount(); ++i) words.emplace_back(index.word(i));
            return words;
        };
        for (const unsigned threads : {2u, 3u, 8u}) {
            const ForgivingIndex shared(list, nullptr, threads);
            EXPECT_EQ(shared.folded(), one.folded()) << threads;
            ASSERT_EQ(shared.lineCount(), one.lineCount()) << threads;
            for (std::uint32_t line = 0; line <= one.lineCount(); ++line) {
                EXPECT_EQ(shared.foldedLineStart(line), one.foldedLineStart(line));
                if (line < one.lineCount()) {
                    EXPECT_EQ(shared.lineStart(line), one.lineStart(line));
                }
            }
            EXPECT_EQ(keysOf(shared), keysOf(one)) << threads;
            EXPECT_EQ(wordsOf(shared), wordsOf(one)) << threads;
        }
    }
    EXPECT_GE(ForgivingIndex::ThreadsFor(std::size_t{29} << 20), 1u);
    EXPECT_EQ(ForgivingIndex::ThreadsFor(1000), 1u);
}

TEST(ForgivingIndex, ItsWordsAreTheDistinctWordsOfItsKeysInTheirOrder) {
    // Words of one to twelve letters, alike in their first seven, eight or nine; one letter
    // before a field's end, a blank, a hyphen and a digit; fields that begin with no letter.
    std::string list;
    for (int i = 0; i < 400; ++i) {
        const std::string stem = std::string("abcdefghijkl").substr(0, 1 + i % 12);
        list += stem + (i % 3 == 0 ? "x" : "") + " a|a-b " + stem + std::to_string(i % 7) +
                "\r\n(" + stem + ") a" +
                (i % 2 ? "\r\n"
                       : "|-a \xDF"
                         "e\r\n");
    }
    list +=
        "Stra\xDF"
        "e|Strasse\r\n";
    for (const unsigned threads : {1u, 3u, 8u}) {
        const ForgivingIndex index(list, nullptr, threads);
        // What the sorted keys give, word by word, each word once.
        std::vector<std::string> expected;
        const ForgivingIndex::Range all = index.beginningWith("");
        for (const ForgivingIndex::Key* key = all.first; key != all.last; ++key) {
            const std::string_view rest = index.folded().substr(index.position(*key));
            std::size_t end = 0;
            while (end < rest.size() && IsWordByte(static_cast<unsigned char>(rest[end]))) ++end;
            if (end == 0 || (!expected.empty() && expected.back() == rest.substr(0, end))) continue;
            expected.emplace_back(rest.substr(0, end));
        }
        std::vector<std::string> words;
        for (std::size_t i = 0; i < index.wordCount(); ++i) words.emplace_back(index.word(i));
        EXPECT_EQ(words, expected) << threads;
        EXPECT_GT(words.size(), 40u);
    }
}

TEST(ForgivingIndex, StopsBuildingWhenAsked) {
    std::string list;
    for (int i = 0; i < 40000; ++i) list += "Wort" + std::to_string(i) + "|word\r\n";
    std::atomic<bool> stop = true;
    EXPECT_THROW(ForgivingIndex(list, &stop), ForgivingIndex::Stopped);
    stop = false;
    const ForgivingIndex index(list, &stop);
    EXPECT_EQ(index.lineCount(), 40000u);
    EXPECT_EQ(index.fieldEndingAfter("wort39999").size(), 1u);
}

}  // namespace
}  // namespace wb
