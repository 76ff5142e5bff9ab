/*
 * Checks how dictd-style FreeDict data is read, at two levels. ParseFreeDictArticle takes the text
 * of one article and keeps the headword line and the lines that are translations. FreeDictReader
 * finds the articles through the index, whose lines hold a word, an offset and a length in base64
 * digits, and hands each distinct one to a callback. Its counts of articles and broken index lines
 * are read after that pass.
 */
#include "freedict_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wb {
namespace {

using Lines = std::vector<std::string_view>;

// Notes, synonyms, examples and references are dropped, but a kept line stays as it stands, with
// its leading blank and "[art]". The lines are string_views, so the text they point into must
// outlive the article; a literal does.
TEST(ParseFreeDictArticle, KeepsTheTranslationLinesOnly) {
    const FreeDictArticle article = ParseFreeDictArticle(
        "Simultanb\xC3\xBChne /z\xCB\x88i\xCB\x90/ <fem, n, sg>\n"
        " [art] simultaneous stage <n>, multiple stage <n>\n"
        "         Note: theatre\n"
        "   Synonyms: {Mehrfachb\xC3\xBChne}\n"
        "      \"example\"  - Beispiel\n"
        " see: {B\xC3\xBChne}\n"
        "\n");
    EXPECT_EQ(article.headwordLine, "Simultanb\xC3\xBChne /z\xCB\x88i\xCB\x90/ <fem, n, sg>");
    EXPECT_EQ(article.translationLines,
              (Lines{" [art] simultaneous stage <n>, multiple stage <n>"}));
}

TEST(ParseFreeDictArticle, TakesEachNumberedSenseButNoDefinitionAfterTheTranslation) {
    // Where senses are numbered, each number opens a new translation and is cut off. Without
    // numbers the first line after the headword is the translation and the next one a definition,
    // as with "Personne qui boit" below.
    EXPECT_EQ(ParseFreeDictArticle("Abakus /x/\n1. abaco\n2. pallottoliere\n").translationLines,
              (Lines{"abaco", "pallottoliere"}));
    EXPECT_EQ(ParseFreeDictArticle("buveuse /x/ <n, fem>\nTrinkerin\nPersonne qui boit\n")
                  .translationLines,
              (Lines{"Trinkerin"}));
    // An ordinal is a translation, not a sense number.
    EXPECT_EQ(ParseFreeDictArticle("dix-milli\xC3\xA8me /x/\n10000.\nAbr\xC3\xA9viation\n")
                  .translationLines,
              (Lines{"10000."}));
    EXPECT_EQ(ParseFreeDictArticle("leer /x/\n see: {voll}\n").translationLines, Lines{});
    // The "\r" of a CRLF file must go from the end of a line, or it would stick to the last word.
    EXPECT_EQ(ParseFreeDictArticle("crlf /x/\r\nzeile\r\n").translationLines, (Lines{"zeile"}));
}

TEST(ParseFreeDictArticle, DropsTheNumberOfTheNextSenseLeftAtTheEndOfATranslation) {
    // As the dictionaries made from Wiktionary have it: the translation of sense 1, the number
    // of sense 2, the definition of sense 1 on the next line, then " 3." alone.
    const FreeDictArticle haus = ParseFreeDictArticle(
        "Haus /haÊs/ <n, neut>\n1. maison 2.\nzu einem bestimmten Zweck erbautes "
        "GebÃ¤ude\n 3.\nzum Wohnen dienendes GebÃ¤ude\n2. chambre\nKammer\n"
        "3. gars, type\nMensch\n");
    EXPECT_EQ(haus.translationLines, (Lines{"maison", "chambre", "gars, type"}));
    // A number at the end is cut when it is 2, the start of sub-senses, or one more than the
    // current sense: "2. but 2." and "2. huevo 3." both lose it. An unnumbered translation counts
    // like sense 1. "1. der 13." keeps its number because 13 is neither, and "2." alone is itself
    // the translation.
    const struct {
        std::string_view article;
        Lines translations;
    } cases[] = {
        {"Haus /x/\nhus 2.\nGebÃ¤ude\n 3.\n", {"hus"}},                          // unnumbered first
        {"Tor /x/\n1. porte\n2. but 2.\nTrefferzone\n 3.\n", {"porte", "but"}},  // sub-senses
        {"Ei /x/\n1. huevo\n2. huevo 3.\n", {"huevo", "huevo"}},                 // sense N+1
        // numbers that are text
        {"15 /x/\nI'm 15.\n", {"I'm 15."}},
        {"Freitag /x/\n1. der 13.\n", {"der 13."}},
        {"Kapitel /x/\n1. chapter 4.\n", {"chapter 4."}},
        {"zwei /x/\n2.\n", {"2."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseFreeDictArticle(c.article).translationLines, c.translations) << c.article;
}

struct Read {
    std::vector<std::string> headwords;
    FreeDictCounts counts;
};

// Joins each article into one string, headword first and "=" before each translation line, so that
// a single vector shows content and order. The text is copied inside the callback, and the counts
// are fetched once read has returned.
Read ReadAll(std::string_view index, std::string_view data) {
    FreeDictReader reader(index, data);
    Read read;
    reader.read([&](const FreeDictArticle& article) {
        std::string entry(article.headwordLine);
        for (const std::string_view line : article.translationLines) {
            entry += '=';
            entry.append(line);
        }
        read.headwords.push_back(entry);
    });
    read.counts = reader.counts();
    return read;
}

TEST(FreeDictReader, HandsOnEachArticleOnceInTheOrderOfTheData) {
    // The description takes bytes 0 to 10, so "Aal" starts at 11 ("L") and is 8 long ("I"), and
    // "Abend" starts at 19 ("T") and is 11 long ("L"). The index names "abend" first, yet "Aal"
    // must come out first.
    const std::string data = "about\ndesc\nAal\naal\nAbend\nsera\n";
    const std::string index =
        "00databaseinfo\tA\tL\n"  // the description: skipped
        "00-database-short\tA\tF\n"
        "abend\tT\tL\n"  // 19, 11
        "aal\tL\tI\n"    // 11, 8
        "aale\tL\tI\n";  // the same article again
    const Read read = ReadAll(index, data);
    EXPECT_EQ(read.headwords, (std::vector<std::string>{"Aal=aal", "Abend=sera"}));
    EXPECT_EQ(read.counts.articles, 2u);
    EXPECT_EQ(read.counts.brokenIndexLines, 0u);
}

TEST(FreeDictReader, SkipsAndCountsBrokenIndexLines) {
    const std::string data = "Aal\naal\n";
    const std::string index =
        "aal\tA\tI\n"
        "kein tab\n"    // 2
        "weit\tB\tI\n"  // 3: runs past the end of the data
        "zeichen\t*\tB\n"
        "lang\tAAAAAAAAAAA\tB\n"
        "\n"
        "aal\tA\tI\r\n";
    const Read read = ReadAll(index, data);
    EXPECT_EQ(read.headwords, (std::vector<std::string>{"Aal=aal"}));
    EXPECT_EQ(read.counts.brokenIndexLines, 4u);
    EXPECT_EQ(read.counts.firstBrokenIndexLine, 2u);
}

TEST(FreeDictReader, CountsIndexLinesWhoseArticlesOverlapAsBroken) {
    const std::string data = "Aal\naal\nAbend\nsera\n";
    const std::string index =
        "aal\tA\tI\n"     // 0, 8
        "abend\tI\tL\n"   // 8, 11
        "mitte\tE\tI\n"   // 2: 4, 8 overlaps both
        "lang\tA\tT\n"    // 4: 0, 19 is both at once
        "abend\tI\tL\n";  // the same article again
    const Read read = ReadAll(index, data);
    EXPECT_EQ(read.headwords, (std::vector<std::string>{"Aal=aal", "Abend=sera"}));
    // Repeating exactly the same range is no overlap, so the last line is not counted. Of ranges
    // that overlap, the shorter articles win here over the one that spans both.
    EXPECT_EQ(read.counts.brokenIndexLines, 2u);
    EXPECT_EQ(read.counts.firstBrokenIndexLine, 3u);

    // Many lines over one article of many words: the article is read once.
    std::string words = "Wort\n1. ";
    for (int i = 0; i < 20000; ++i) words.append("w").append(std::to_string(i)).append(", ");
    words += "ende\n";
    std::string many;
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Writes 50000 lines that all start at 0, each one byte shorter than the line before. Three
    // base64 digits reach 262143, enough for the 148903 bytes of the text; that first length
    // becomes "kWn", from 36 * 4096 + 22 * 64 + 39.
    for (std::size_t length = words.size(); length > words.size() - 50000; --length)
        many += "wort\tA\t" +
                std::string{digits[length / 4096], digits[length / 64 % 64], digits[length % 64]} +
                "\n";
    FreeDictReader reader(many, words);
    reader.read([](const FreeDictArticle&) {});
    EXPECT_EQ(reader.counts().articles, 1u);
    EXPECT_EQ(reader.counts().brokenIndexLines, 49999u);
    EXPECT_EQ(reader.counts().firstBrokenIndexLine, 1u);  // all but the last, the shortest
}

TEST(FreeDictReader, DecodesDictdsBase64Digits) {
    // "/" is 63 and "+" 62: offset 63 * 64 + 62 = 4094.
    std::string data(4094, 'x');
    // The article is 3 bytes long ("D") and ends exactly where the data ends, without a final
    // newline, which must still count as inside.
    data += "Z\nz";
    const Read read = ReadAll("z\t/+\tD\n", data);
    EXPECT_EQ(read.headwords, (std::vector<std::string>{"Z=z"}));
}

}  // namespace
}  // namespace wb
