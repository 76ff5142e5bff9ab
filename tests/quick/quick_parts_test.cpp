// The quick window's parts that need no window: what a selection gives the query field, what
// a row marks, the word under a click, and GNOME's list of keybindings as gsettings writes it.
#include <gtest/gtest.h>

#include "gnome_shortcut.h"
#include "quick_row.h"
#include "selection_query.h"

namespace wb {
namespace {

using Problem = SelectionQuery::Problem;

struct SelectionCase {
    const char* name;
    QString selection;
    QString query;
    Problem problem;
};

// The problem and the query are checked separately because some problems keep a query: ManyLines
// still gives the first line that is not blank, and NotInList the whole text, while TooLong and
// NotText give none. Blank input is no problem, just an empty query.
TEST(QueryFromSelection, TakesWhatCanBeLookedUpAndSaysWhy) {
    // 3 << 20 is 3,145,728 characters.
    const QString megabytes(3 << 20, QLatin1Char('a'));
    // Runs of blanks inside a line shrink to one, so "  to \t go \n" becomes "to go". The
    // undecodable case reaches the function as replacement characters, since fromUtf8 puts U+FFFD
    // where bytes are not valid UTF-8.
    const SelectionCase cases[] = {
        {"a word", QStringLiteral("Haus"), QStringLiteral("Haus"), Problem::None},
        {"blanks around and between", QStringLiteral("  to \t go \n"), QStringLiteral("to go"),
         Problem::None},
        {"nothing", QStringLiteral(" \n "), QString(), Problem::None},
        {"several lines", QStringLiteral("\nHaus\r\nMaus\nBaum"), QStringLiteral("Haus"),
         Problem::ManyLines},
        {"megabytes", megabytes, QString(), Problem::TooLong},
        {"one line too long", QString(kMaxSelectionChars + 1, QLatin1Char('x')), QString(),
         Problem::TooLong},
        {"a long first line", QString(kMaxSelectionChars + 1, QLatin1Char('x')) + "\nHaus",
         QString(), Problem::TooLong},
        {"binary bytes", QString::fromLatin1("PK\x03\x04\x01\x02", 6), QString(), Problem::NotText},
        {"a NUL", QStringLiteral("Haus") + QChar(0) + "x", QString(), Problem::NotText},
        {"undecodable bytes", QString::fromUtf8("Ha\xff\xfeus"), QString(), Problem::NotText},
        {"a character Windows-1252 lacks", QStringLiteral("Straße ₹ 東京"),
         QStringLiteral("Straße ₹ 東京"), Problem::NotInList},
        {"the euro sign, which it holds", QStringLiteral("5 €"), QStringLiteral("5 €"),
         Problem::None},
    };
    for (const SelectionCase& c : cases) {
        const SelectionQuery taken = QueryFromSelection(c.selection);
        EXPECT_EQ(taken.query, c.query) << c.name;
        EXPECT_EQ(taken.problem, c.problem) << c.name;
    }
}

// The case has no name, so a failure prints its field and query instead.
struct SpanCase {
    QString field;
    QString query;
    MarkedSpan span;
};

TEST(MatchedSpan, MarksTheQueryOrTheNearestWord) {
    // Spans are a start and a length in the field, not in the query: in "Dame des Hauses" the word
    // begins after nine characters and is six long. With "Schmetterlnig" the whole 13-letter word
    // at 4 is marked, though the query's last letters are swapped. Blanks around a query do not
    // count, so " go " marks two characters.
    const SpanCase cases[] = {
        {QStringLiteral("Dame des Hauses"), QStringLiteral("hauses"), {9, 6}},
        {QStringLiteral("Räuber"), QStringLiteral("rauber"), {0, 6}},  // accents forgiven
        {QStringLiteral("Haus"), QStringLiteral("Hauses"), {0, 4}},    // a base form
        {QStringLiteral("der Schmetterling"), QStringLiteral("Schmetterlnig"), {4, 13}},
        {QStringLiteral("to go"), QStringLiteral(" go "), {3, 2}},
        {QStringLiteral("Baum"), QStringLiteral("Wolkenkratzer"), {}},  // nothing near
        {QStringLiteral("Baum"), QStringLiteral("  "), {}},
        {QString(), QStringLiteral("Baum"), {}},
    };
    for (const SpanCase& c : cases) {
        const MarkedSpan span = MatchedSpan(c.field, c.query);
        EXPECT_EQ(span.start, c.span.start)
            << c.field.toStdString() << " / " << c.query.toStdString();
        EXPECT_EQ(span.length, c.span.length)
            << c.field.toStdString() << " / " << c.query.toStdString();
    }
}

// The match's side names the translation, not the field that was found: Side::Right means the
// German was found and the English is copied, and Side::Left the reverse. Only the found field
// gets a mark.
TEST(RowOf, MarksTheFieldFoundInAndCopiesTheOther) {
    const ForgivingMatch inGerman{"Haus", "house", Side::Right, ForgivingTier::EqualField};
    const QuickRow row = RowOf(inGerman, QStringLiteral("haus"), QStringLiteral("de-en"));
    EXPECT_EQ(row.german, QStringLiteral("Haus"));
    EXPECT_EQ(row.other, QStringLiteral("house"));
    EXPECT_EQ(row.germanMark, (MarkedSpan{0, 4}));
    EXPECT_EQ(row.otherMark, MarkedSpan{});
    EXPECT_EQ(row.translation(), QStringLiteral("house"));
    EXPECT_EQ(row.listName, QStringLiteral("de-en"));

    const ForgivingMatch inEnglish{"Haus", "house", Side::Left, ForgivingTier::EqualField};
    EXPECT_EQ(RowOf(inEnglish, QStringLiteral("house"), {}).translation(), QStringLiteral("Haus"));
    // Windows-1252 bytes shown as their characters; a control byte as a blank.
    const ForgivingMatch bytes{
        "Stra\xdf"
        "e\x01",
        "", Side::Right, ForgivingTier::EqualField};
    // Byte 0xDF is ß in Windows-1252, and the control byte 0x01 becomes the blank at the end,
    // which is kept. The literal is split after \xdf because a following "e" would be read as
    // another hex digit.
    const QuickRow shown = RowOf(bytes, QStringLiteral("strasse"), {});
    EXPECT_EQ(shown.german, QStringLiteral("Straße "));
    // Nothing on the other side: the field there is is what is copied.
    EXPECT_EQ(shown.translation(), QStringLiteral("Straße "));
}

// Hyphens inside a word hold it together, so positions 0 to 16 all give "Dreh-Kipp-Fenster".
// Quotes around a word are left out: position 25 is the n of 'n', and gives "n" alone.
TEST(WordAt, GivesTheWordUnderAPosition) {
    const QString text = QStringLiteral("Dreh-Kipp-Fenster, rock 'n' roll");
    EXPECT_EQ(WordAt(text, 0), QStringLiteral("Dreh-Kipp-Fenster"));
    EXPECT_EQ(WordAt(text, 12), QStringLiteral("Dreh-Kipp-Fenster"));
    EXPECT_EQ(WordAt(text, 17), QString());  // the comma
    EXPECT_EQ(WordAt(text, 18), QString());  // the blank
    EXPECT_EQ(WordAt(text, 20), QStringLiteral("rock"));
    EXPECT_EQ(WordAt(text, 25), QStringLiteral("n"));
    // One position before the text and one past its last character both give an empty string, so a
    // click outside needs no check by the caller.
    EXPECT_EQ(WordAt(text, -1), QString());
    EXPECT_EQ(WordAt(text, text.size()), QString());
}

// A path of plain characters stays bare; a blank, a shell character or a letter such as ü puts the
// whole path in single quotes, where $ and ` mean nothing to the shell. A single quote cannot
// stand inside them, so o'brien closes the quotes, adds \' and opens them again. An empty path
// becomes '' and so remains a word.
TEST(CommandLineOf, QuotesAPathAsTheShellReadsIt) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/usr/bin/woerterbuch-quick"),
         QStringLiteral("/usr/bin/woerterbuch-quick")},
        {QStringLiteral("/opt/a_b/1.0+x/@home=%/q,r:s"),
         QStringLiteral("/opt/a_b/1.0+x/@home=%/q,r:s")},
        {QStringLiteral("/home/ich/Meine Programme/woerterbuch-quick"),
         QStringLiteral("'/home/ich/Meine Programme/woerterbuch-quick'")},
        {QStringLiteral("/home/o'brien/bin/q"), QStringLiteral("'/home/o'\\''brien/bin/q'")},
        {QStringLiteral("/a \"b\" \\c $HOME `x` ~ #d & e;f"),
         QStringLiteral("'/a \"b\" \\c $HOME `x` ~ #d & e;f'")},
        {QStringLiteral("/home/jürgen/q"), QStringLiteral("'/home/jürgen/q'")},
        {QString(), QStringLiteral("''")},
    };
    for (const auto& [program, commandLine] : cases)
        EXPECT_EQ(CommandLineOf(program), commandLine) << program.toStdString();
}

TEST(StringList, ReadsAndWritesGsettingsText) {
    // gsettings writes an empty list with its type, as "@as []", since the brackets alone would
    // not tell what it holds.
    EXPECT_EQ(ParseStringList(QStringLiteral("@as []")), QStringList());
    EXPECT_EQ(ParseStringList(QStringLiteral("['/a/', '/b/']")),
              (QStringList{QStringLiteral("/a/"), QStringLiteral("/b/")}));
    EXPECT_EQ(ParseStringList(QStringLiteral("[\"/a/\"]")), QStringList{QStringLiteral("/a/")});
    // Text that is not a list of quoted strings gives nullopt rather than an empty list, so a
    // caller can tell unreadable text from a list without entries.
    EXPECT_EQ(ParseStringList(QStringLiteral("'/a/'")), std::nullopt);
    EXPECT_EQ(ParseStringList(QStringLiteral("[/a/]")), std::nullopt);
    EXPECT_EQ(StringListText({}), QStringLiteral("[]"));
    const QStringList two{QStringLiteral("/a/"), QStringLiteral("/b/")};
    // Writing and reading must undo each other, or entries already in the list would change when
    // it is written back.
    EXPECT_EQ(ParseStringList(StringListText(two)), two);
}

}  // namespace
}  // namespace wb
