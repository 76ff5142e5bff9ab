/*
 * Checks the lookup of notes in a side file, where a header is followed by lines of a pair, a TAB,
 * its first notes, a TAB and its second notes. Each file test writes bytes into a temporary
 * folder, opens them as ListNotes and asks find() for pairs; nullopt means that no line holds the
 * pair, which differs from a line with empty notes. Beside plain lookups the tests cover wrong
 * headers, damaged and random bytes, and a file that shrinks while it is open.
 */
#include "list_notes.h"

#include <gtest/gtest.h>

#include <random>

#include "temp_dir.h"

namespace wb {
namespace {

using namespace std::string_literals;

// The lines stand in byte order: capitals come before small letters, and "Haus|house" before
// "Haus|house music" because the TAB that follows it is less than a blank. Keep that order when
// adding a line.
const std::string kNotes = std::string(kListNotesHeader) +
                           "Geb\xE4ude|building\t{n}\t\n"
                           "Haus|house\t{n}\t/ha\xCA\x8As/\n"
                           "Haus|house music\t\t<n>\n"
                           "gehen|to go\t{vi}\t{went; gone}\n"
                           "zz|last\t{m}\t\n";

// The file name is the same on each call, so a loop that calls this replaces the file of the round
// before. The folder belongs to the caller.
ListNotes NotesIn(const test::TempDir& dir, std::string_view bytes) {
    dir.write("woerter.txt.notes", bytes);
    return ListNotes((dir.path() / "woerter.txt.notes").string());
}

TEST(ListNotes, FindsTheNotesOfEachLineAndNoneForOthers) {
    const test::TempDir dir;
    const ListNotes notes = NotesIn(dir, kNotes);
    // Beside the five stored lines come near misses: "hous" is only the start of a stored word and
    // "houses" runs past it, so a match has to cover the whole pair. "Baum" sorts before the first
    // line, and the empty pair, a lone "|", after the last.
    const struct {
        std::string_view left, right;
        std::optional<PairNotes> notes;
    } cases[] = {
        {"Haus", "house", PairNotes{"{n}", "/ha\xCA\x8As/"}},
        {"Haus", "house music", PairNotes{"", "<n>"}},
        {"Geb\xE4ude", "building", PairNotes{"{n}", ""}},
        {"gehen", "to go", PairNotes{"{vi}", "{went; gone}"}},
        {"zz", "last", PairNotes{"{m}", ""}},
        {"Haus", "hous", std::nullopt},
        {"Haus", "houses", std::nullopt},
        {"Baum", "tree", std::nullopt},
        {"", "", std::nullopt},
        {"zzz", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(notes.find(c.left, c.right), c.notes) << c.right;
    // Pages given back are read again.
    notes.releasePages();
    EXPECT_EQ(notes.find("gehen", "to go"), (PairNotes{"{vi}", "{went; gone}"}));
}

TEST(ListNotes, ReadsTheFilesTheImporterNamesBesideTheList) {
    // The suffix goes after the whole path, behind the extension that is already there.
    EXPECT_EQ(NotesPathOf("/home/a/woerter.txt"), "/home/a/woerter.txt.notes");
    EXPECT_EQ(NotesPathOf("woerter.txt"), "woerter.txt.notes");
}

TEST(ListNotes, HasNoNotesFromAFileThatIsMissingOrNoSideFile) {
    const test::TempDir dir;
    EXPECT_TRUE(ListNotes((dir.path() / "missing").string()).empty());
    EXPECT_TRUE(ListNotes(dir.path().string()).empty());  // a folder
    // The second and fourth contents hold a well-formed line for Haus|house that must not be
    // found, because the expected header is absent. The third has the header but no line, and
    // counts as empty too.
    for (const std::string& bytes :
         {std::string(), std::string("Haus|house\t{n}\t\n"), std::string(kListNotesHeader),
          std::string("# woerterbuch-import notes 2\n\nHaus|house\t{n}\t\n")}) {
        const ListNotes notes = NotesIn(dir, bytes);
        EXPECT_TRUE(notes.empty()) << bytes;
        EXPECT_EQ(notes.find("Haus", "house"), std::nullopt) << bytes;
    }
}

TEST(ListNotes, ReadsADamagedFileWithinItsBytes) {
    const test::TempDir dir;
    const std::string header(kListNotesHeader);
    // The header is whole in these cases; only what follows it is damaged. A file that ends right
    // after the pair still gives a line with two empty notes, while a pair that is itself cut
    // short matches nothing.
    const struct {
        std::string bytes;
        std::optional<PairNotes> notes;  // of Haus|house
    } cases[] = {
        // cut short: the last line without its LF, or in its notes
        {header + "Haus|house\t{n}\t/x/", PairNotes{"{n}", "/x/"}},
        {header + "Haus|house\t{n", PairNotes{"{n", ""}},
        {header + "Haus|house", PairNotes{"", ""}},
        {header + "Haus|hou", std::nullopt},
        // more fields than two: the notes end at the next TAB
        {header + "Haus|house\t{n}\t<n>\tmore\t\n", PairNotes{"{n}", "<n>"}},
        // empty lines, lines without a TAB, a NUL and binary bytes around
        {header + "\n\nHaus|house\t{n}\t\n\xFF\x00\x01\n"s + std::string(300, '\xFF'),
         PairNotes{"{n}", ""}},
        {header + std::string(1, '\0') + "\nHaus|house\t{n}\t\n", PairNotes{"{n}", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotesIn(dir, c.bytes).find("Haus", "house"), c.notes) << c.bytes;

    // Lines in any order, of any bytes: whatever is found, nothing is read outside the file
    // (the sanitizers watch).
    std::mt19937 random(26);
    // The generator has a fixed seed, so a failing round comes back on the next run. The answers
    // are dropped, since random lines have no expected result.
    for (int round = 0; round < 200; ++round) {
        std::string bytes = header;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            // Bytes with a meaning in the format are frequent here, so that even short texts often
            // come close to valid lines. With one-byte elements, sizeof gives their number, 7.
            const char pick[] = {'\n', '\t', '|', 'a', 'H', '\0', '\xE4'};
            bytes += pick[random() % sizeof pick];
        }
        const ListNotes notes = NotesIn(dir, bytes);
        (void)notes.find("a", "a");
        (void)notes.find("", "");
        (void)notes.find("H", "aaaa");
    }
}

TEST(ListNotes, HasNoNotesOnceTheFileIsCutShortUnderIt) {
    const test::TempDir dir;
    // The filler adds 65536 bytes and an LF, so the file is far larger than what the cut leaves.
    // The lookup before the cut has to succeed, or the later nullopt would prove nothing.
    const ListNotes notes = NotesIn(dir, kNotes + std::string(1 << 16, 'x') + "\n");
    ASSERT_EQ(notes.find("Haus", "house"), (PairNotes{"{n}", "/ha\xCA\x8As/"}));
    // The same object is asked again without being opened anew, so it must notice by itself that
    // the file is now 10 bytes long.
    std::filesystem::resize_file(dir.path() / "woerter.txt.notes", 10);
    EXPECT_EQ(notes.find("Haus", "house"), std::nullopt);
    EXPECT_EQ(notes.find("zz", "last"), std::nullopt);
}

}  // namespace
}  // namespace wb
