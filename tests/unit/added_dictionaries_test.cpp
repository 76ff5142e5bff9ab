/*
 * Checks how a dictionary's name decides its places on disk, which folders count as added
 * dictionaries, and how a name turns into the names of its languages. The data, cache and home
 * folders are passed in as plain arguments, so the expected paths can be written out in full. Only
 * the test of the folder listing needs files, which it makes in a temporary folder. The language
 * names are a table of cases run through one parameterised test.
 */
#include "added_dictionaries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "temp_dir.h"

namespace wb {
namespace {

// Digits, "_" and "-" are accepted inside a name but "-" and "_" not at its start. Capitals,
// blanks, line ends and letters outside ASCII are refused, as is whatever could act as a path.
TEST(DictionaryName, TakesShortNamesAndNothingThatLeavesItsFolder) {
    for (const char* name : {"deu-fra", "eng-deu", "de-en", "a", "x_1"})
        EXPECT_TRUE(IsDictionaryName(name)) << name;
    for (const char* name :
         {"", ".", "..", "../x", "a/b", "-x", "_x", "Deu-fra", "deu fra", "deu\nfra", "ä"})
        EXPECT_FALSE(IsDictionaryName(name)) << name;
    // The longest name has 64 bytes; one more is refused.
    EXPECT_TRUE(IsDictionaryName(std::string(64, 'a')));
    EXPECT_FALSE(IsDictionaryName(std::string(65, 'a')));
}

TEST(DictionaryPlaces, FollowTheDataAndCacheRules) {
    const AddedDictionary places = DictionaryPlaces("deu-fra", "/data", "/cache", "/home/u");
    EXPECT_EQ(places.folder, "/data/woerterbuch/deu-fra");
    EXPECT_EQ(places.wordList, "/data/woerterbuch/deu-fra/woerter.txt");
    EXPECT_EQ(places.savedIndex, "/cache/woerterbuch/deu-fra/search-index");
    EXPECT_EQ(places.menuEntry, "/data/applications/woerterbuch-deu-fra.desktop");

    // A null data folder and a cache folder that is not absolute both fall back to the places
    // below the home folder.
    const AddedDictionary home = DictionaryPlaces("deu-fra", nullptr, "relative", "/home/u");
    EXPECT_EQ(home.wordList, "/home/u/.local/share/woerterbuch/deu-fra/woerter.txt");
    EXPECT_EQ(home.savedIndex, "/home/u/.cache/woerterbuch/deu-fra/search-index");
    EXPECT_EQ(home.menuEntry, "/home/u/.local/share/applications/woerterbuch-deu-fra.desktop");
}

TEST(DictionaryPlaces, NoneForABadNameOrWithoutAFolder) {
    // A refused name and the lack of any base folder end alike: all four places are empty, with no
    // path half built.
    for (const AddedDictionary& places : {DictionaryPlaces("..", "/data", "/cache", "/home/u"),
                                          DictionaryPlaces("a/b", "/data", "/cache", "/home/u"),
                                          DictionaryPlaces("deu-fra", nullptr, nullptr, nullptr)}) {
        EXPECT_EQ(places.folder, "");
        EXPECT_EQ(places.wordList, "");
        EXPECT_EQ(places.savedIndex, "");
        EXPECT_EQ(places.menuEntry, "");
    }
    // The data folder does not stand in for a missing cache: without a cache or home folder the
    // index has no place.
    EXPECT_EQ(DictionaryPlaces("deu-fra", "/data", nullptr, nullptr).savedIndex, "");
}

TEST(AddedDictionaries, AreTheNamedFoldersThatHoldAList) {
    const test::TempDir dir(false);
    const std::string data = dir.path().string();
    namespace fs = std::filesystem;
    for (const char* folder : {"woerterbuch/deu-ita", "woerterbuch/deu-fra", "woerterbuch/empty",
                               "woerterbuch/Bad Name"})
        fs::create_directories(dir.path() / folder);
    dir.write("woerterbuch/woerter.txt", "Haus|house\r\n");  // the default list: none of them
    dir.write("woerterbuch/deu-ita/woerter.txt", "Haus|casa\r\n");
    dir.write("woerterbuch/deu-fra/woerter.txt", "Haus|maison\r\n");
    // This folder does hold a list, so only its name can keep it out.
    dir.write("woerterbuch/Bad Name/woerter.txt", "x|y\r\n");
    // The name would do, but this is a file and not a folder.
    dir.write("woerterbuch/a-file", "");
    const auto added = AddedDictionaries(data.c_str(), "/cache", nullptr);
    // An assertion that stops the test, since the next lines index the result. The order is by
    // name: deu-ita was created first and still comes second.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].name, "deu-fra");
    EXPECT_EQ(added[0].wordList, data + "/woerterbuch/deu-fra/woerter.txt");
    EXPECT_EQ(added[0].savedIndex, "/cache/woerterbuch/deu-fra/search-index");
    EXPECT_EQ(added[1].name, "deu-ita");
    // A data folder that does not exist gives an empty result, not an error.
    EXPECT_TRUE(AddedDictionaries((data + "/nothing").c_str(), nullptr, nullptr).empty());
    EXPECT_TRUE(AddedDictionaries(nullptr, nullptr, nullptr).empty());
}

struct LanguagesCase {
    const char* name;
    const char* german;
    const char* english;
    const char* otherGerman;
    const char* otherEnglish;
};

// GoogleTest finds this overload by the type's namespace and names the case by it in its messages,
// instead of dumping the bytes of the struct.
void PrintTo(const LanguagesCase& c, std::ostream* out) { *out << c.name; }

class LanguagesOfCases : public ::testing::TestWithParam<LanguagesCase> {};

TEST_P(LanguagesOfCases, NameBothLanguagesAndTheOneBesideGerman) {
    const LanguagesCase& c = GetParam();
    const LanguagePair pair = LanguagesOf(c.name);
    EXPECT_EQ(pair.german, c.german);
    EXPECT_EQ(pair.english, c.english);
    EXPECT_EQ(pair.otherGerman, c.otherGerman);
    EXPECT_EQ(pair.otherEnglish, c.otherEnglish);
}

// The order of the name is kept in the pair, while the "other" language is the one that is not
// German, on whichever side it stands. Without German on either side, "other" is the whole pair,
// as in eng-fra. An unknown code stands for itself, and a name that is not two codes joined by one
// hyphen is returned unchanged in all four fields.
INSTANTIATE_TEST_SUITE_P(
    Samples, LanguagesOfCases,
    ::testing::Values(
        LanguagesCase{"deu-fra", "Deutsch–Französisch", "German–French", "Französisch", "French"},
        LanguagesCase{"eng-deu", "Englisch–Deutsch", "English–German", "Englisch", "English"},
        LanguagesCase{"de-en", "Deutsch–Englisch", "German–English", "Englisch", "English"},
        LanguagesCase{"deu-tur", "Deutsch–Türkisch", "German–Turkish", "Türkisch", "Turkish"},
        LanguagesCase{"eng-fra", "Englisch–Französisch", "English–French", "Englisch–Französisch",
                      "English–French"},
        LanguagesCase{"deu-xyz", "Deutsch–xyz", "German–xyz", "xyz", "xyz"},
        LanguagesCase{"mine", "mine", "mine", "mine", "mine"},
        LanguagesCase{"a-b-c", "a-b-c", "a-b-c", "a-b-c", "a-b-c"},
        LanguagesCase{"deu-", "deu-", "deu-", "deu-", "deu-"}));

}  // namespace
}  // namespace wb
