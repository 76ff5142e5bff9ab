/*
 * Checks how a name given by the user becomes an ImportSource with its format, its path and, for
 * FreeDict, its data file and direction. ResolveSource handles one name, and InstalledSources
 * lists what the two folders offer. Both look at the files present, so the fixture lays out a
 * small installation first, and the tests with relative paths count on its folder being the
 * current directory.
 */
#include "import_sources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

class ImportSourcesTest : public ::testing::Test {
protected:
    // The files are empty because just their names and presence matter here. The set holds one
    // pair with ".dict.dz", one with plain ".dict", an index without data and a pair without the
    // "freedict-" prefix.
    ImportSourcesTest() {
        fs::create_directories(dir_.path() / "trans");
        fs::create_directories(dir_.path() / "dictd");
        folders_.trans = dir_.path() / "trans";
        folders_.dictd = dir_.path() / "dictd";
        for (const char* name :
             {"trans/de-en", "dictd/freedict-deu-ita.index", "dictd/freedict-deu-ita.dict.dz",
              "dictd/freedict-eng-deu.index", "dictd/freedict-eng-deu.dict",
              "dictd/freedict-fra-deu.index", "dictd/other.index", "dictd/other.dict.dz"})
            dir_.write(name, "");
    }

    test::TempDir dir_;
    SourceFolders folders_;
};

TEST_F(ImportSourcesTest, ShortNamesFindTheInstalledLists) {
    const ImportSource transList = ResolveSource("de-en", folders_);
    EXPECT_EQ(transList.format, ImportSource::Format::TransList);
    EXPECT_EQ(transList.path, folders_.trans + "/de-en");

    // The data file is the one that exists beside the index: ".dict.dz" here, plain ".dict" for
    // "eng-deu" below.
    const ImportSource deuIta = ResolveSource("deu-ita", folders_);
    EXPECT_EQ(deuIta.format, ImportSource::Format::FreeDict);
    EXPECT_EQ(deuIta.path, folders_.dictd + "/freedict-deu-ita.index");
    EXPECT_EQ(deuIta.dataPath, folders_.dictd + "/freedict-deu-ita.dict.dz");
    EXPECT_FALSE(deuIta.germanTranslations);

    const ImportSource engDeu = ResolveSource("eng-deu", folders_);
    EXPECT_EQ(engDeu.dataPath, folders_.dictd + "/freedict-eng-deu.dict");
    EXPECT_TRUE(engDeu.germanTranslations);
}

TEST_F(ImportSourcesTest, AFileOrAPathIsTakenAsItStands) {
    // A file of that name in the current directory comes before the installed list.
    dir_.write("de-en", "");
    EXPECT_EQ(ResolveSource("de-en", folders_).path, "de-en");
    // The slash marks a path, so "./deu-ita" is not looked up among the installed lists, and
    // without a FreeDict ending it is taken as a trans list. No such file exists, and that is no
    // error at this stage.
    EXPECT_EQ(ResolveSource("./deu-ita", folders_).path, "./deu-ita");
    EXPECT_EQ(ResolveSource("./deu-ita", folders_).format, ImportSource::Format::TransList);
    EXPECT_EQ(ResolveSource("missing", folders_).path, "missing");

    // Naming the data file works as well as naming the index: the other path is worked out from
    // the ending.
    const ImportSource byData = ResolveSource("dictd/freedict-fra-deu.dict.dz", folders_);
    EXPECT_EQ(byData.format, ImportSource::Format::FreeDict);
    EXPECT_EQ(byData.path, "dictd/freedict-fra-deu.index");
    EXPECT_EQ(byData.dataPath, "dictd/freedict-fra-deu.dict.dz");
    EXPECT_TRUE(byData.germanTranslations);

    // With neither file present the data path falls back to ".dict.dz". The direction comes from
    // the file name, even without the "freedict-" prefix.
    const ImportSource byIndex = ResolveSource("some/where/eng-deu.index", folders_);
    EXPECT_EQ(byIndex.dataPath, "some/where/eng-deu.dict.dz");
    EXPECT_TRUE(byIndex.germanTranslations);
    EXPECT_FALSE(ResolveSource("deu-eng.index", folders_).germanTranslations);
    // With German on both sides the headword counts as the German one, so the flag stays false.
    EXPECT_FALSE(ResolveSource("freedict-deu-deu.index", folders_).germanTranslations);
}

TEST_F(ImportSourcesTest, ListsWhatIsInstalledWithItsData) {
    const auto sources = InstalledSources(folders_);
    std::vector<std::string> names;
    for (const auto& source : sources) names.push_back(source.name + " " + source.path);
    // "fra-deu" is missing because its index has no data file, and "other" because it lacks the
    // prefix. Comparing whole vectors fixes the order too: the trans list first, then the FreeDict
    // ones by name.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "de-en " + folders_.trans + "/de-en",
                         "deu-ita " + folders_.dictd + "/freedict-deu-ita.index",
                         "eng-deu " + folders_.dictd + "/freedict-eng-deu.index",
                     }));
}

TEST(ImportSources, NothingInstalledListsNothing) {
    // A folder that does not exist counts as one without lists and must not throw.
    EXPECT_TRUE(InstalledSources({"/nonexistent/trans", "/nonexistent/dictd"}).empty());
}

}  // namespace
}  // namespace wb
