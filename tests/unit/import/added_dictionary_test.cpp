/*
 * Checks when an imported list is refused, how its menu entry is written and how a dictionary is
 * removed. The first three groups compare plain values and strings. The removal cases work on real
 * files: MadeDictionary fills the paths from DictionaryPlaces in a scratch folder, and
 * RemoveDictionary acts on the same places. Whether the list goes depends on its stamp, so the
 * list is written before it is stamped.
 */
#include "added_dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "import_failure.h"
#include "list_stamp.h"
#include "temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

TEST(KeepsAlmostNothing, RefusesAListThatKeptLessThanATenth) {
    EXPECT_TRUE(KeepsAlmostNothing(18, 4000));  // German–Russian
    EXPECT_TRUE(KeepsAlmostNothing(0, 1));
    // The share is taken of both numbers together: 99 of 1000 is under a tenth, while 100 of 1000
    // is exactly a tenth and passes.
    EXPECT_TRUE(KeepsAlmostNothing(99, 901));
    EXPECT_FALSE(KeepsAlmostNothing(100, 900));
    EXPECT_FALSE(KeepsAlmostNothing(73386, 27));  // German–French
    EXPECT_FALSE(KeepsAlmostNothing(5, 0));
}

TEST(ExecArgument, QuotesAndEscapesWhatTheExecKeyReserves) {
    EXPECT_EQ(ExecArgument("/usr/bin/woerterbuch-start"), "/usr/bin/woerterbuch-start");
    EXPECT_EQ(ExecArgument("deu-fra"), "deu-fra");
    EXPECT_EQ(ExecArgument("/opt/my apps/start"), "\"/opt/my apps/start\"");
    // Quoting puts one backslash before the dollar sign and the string escape of desktop entries
    // doubles it, so two stand in the result. The single backslash in the path below becomes two,
    // then four.
    EXPECT_EQ(ExecArgument("/a$b"), "\"/a\\\\$b\"");
    EXPECT_EQ(ExecArgument("/a\"b"), "\"/a\\\\\"b\"");
    // A lone percent sign would start a field code, so it is doubled; that alone needs no quotes.
    EXPECT_EQ(ExecArgument("/100%"), "/100%%");
    EXPECT_EQ(ExecArgument("/a\\b"), "\"/a\\\\\\\\b\"");
    EXPECT_EQ(ExecArgument(""), "\"\"");
}

TEST(MenuEntryText, NamesTheLanguagesAndStartsTheLauncherOnTheDictionary) {
    const std::string entry = MenuEntryText("deu-fra", "/usr/bin/woerterbuch-start");
    EXPECT_NE(entry.find("\nName=Offline-Wörterbuch Deutsch–Französisch\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName[en]=Offline Dictionary German–French\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=/usr/bin/woerterbuch-start deu-fra\n"), std::string::npos);
    EXPECT_NE(entry.find("\nTryExec=/usr/bin/woerterbuch-start\n"), std::string::npos);
    EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
}

// The places of a dictionary under a scratch folder, with its list, stamp, index and entry.
struct MadeDictionary {
    test::TempDir dir{false};
    AddedDictionary places;

    MadeDictionary() {
        const std::string root = dir.path().string();
        places = DictionaryPlaces("deu-fra", (root + "/data").c_str(), (root + "/cache").c_str(),
                                  nullptr);
        fs::create_directories(places.folder);
        fs::create_directories(fs::path(places.savedIndex).parent_path());
        fs::create_directories(fs::path(places.menuEntry).parent_path());
        write(places.wordList, "Haus|maison\r\n");
        struct stat status {};
        ::stat(places.wordList.c_str(), &status);
        write(StampPathOf(places.wordList), ListStamp::For(status, "/src").text());
        write(places.savedIndex, "index");
        write(places.menuEntry, "[Desktop Entry]\n");
    }
    // The temporary stream closes at the end of the statement, so the constructor's stat sees the
    // finished list.
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

TEST(RemoveDictionary, TakesAwayEverythingMadeForIt) {
    MadeDictionary made;
    const AddedDictionary& places = made.places;
    const Removal removal = RemoveDictionary(places);
    for (const std::string& path :
         {places.wordList, StampPathOf(places.wordList), places.savedIndex, places.menuEntry,
          places.folder, fs::path(places.savedIndex).parent_path().string()})
        EXPECT_FALSE(fs::exists(path)) << path;
    // Four files, plus the list's folder and the index's, which hold nothing else.
    EXPECT_EQ(removal.removed.size(), 6u);
    EXPECT_TRUE(removal.kept.empty());
    // The folders around stay: the default list's and the menu's.
    EXPECT_TRUE(fs::exists(fs::path(places.folder).parent_path()));
    EXPECT_TRUE(fs::exists(fs::path(places.menuEntry).parent_path()));
}

TEST(RemoveDictionary, LeavesAListNoStampDescribesAndFilesOfTheUser) {
    // The text written over the list has 13 bytes like the one before, so the size alone cannot
    // show the change.
    MadeDictionary made;
    const AddedDictionary& places = made.places;
    // Written over by the user after the import: the stamp no longer describes it.
    MadeDictionary::write(places.wordList, "mine|my own\r\n");
    MadeDictionary::write(places.folder + "/notes.txt", "mine");
    const Removal removal = RemoveDictionary(places);
    EXPECT_TRUE(fs::exists(places.wordList));
    EXPECT_TRUE(fs::exists(StampPathOf(places.wordList)));
    EXPECT_TRUE(fs::exists(places.folder + "/notes.txt"));
    // The index and the menu entry go even when the list stays.
    EXPECT_FALSE(fs::exists(places.savedIndex));
    EXPECT_FALSE(fs::exists(places.menuEntry));
    EXPECT_EQ(removal.kept.size(), 2u);
}

TEST(RemoveDictionary, NothingThereRemovesNothing) {
    const test::TempDir dir(false);
    const std::string root = dir.path().string();
    const AddedDictionary places =
        DictionaryPlaces("deu-fra", (root + "/data").c_str(), (root + "/cache").c_str(), nullptr);
    // Only paths were made up here, no files: a missing file counts neither as removed nor as
    // kept.
    const Removal removal = RemoveDictionary(places);
    EXPECT_TRUE(removal.removed.empty());
    EXPECT_TRUE(removal.kept.empty());
}

}  // namespace
}  // namespace wb
