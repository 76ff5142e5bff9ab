#include "search_provider.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base_forms.h"
#include "gnome_shell_adaptor.h"
#include "krunner_adaptor.h"
#include "shared_base_forms.h"
#include "temp_dir.h"

namespace wb {
namespace {

std::vector<std::string> Ids(const QList<ProviderResult>& results) {
    std::vector<std::string> ids;
    for (const ProviderResult& result : results) ids.push_back(result.id.toStdString());
    return ids;
}

std::vector<std::string> Ids(const QStringList& list) {
    std::vector<std::string> ids;
    for (const QString& id : list) ids.push_back(id.toStdString());
    return ids;
}

class SearchProviderTest : public ::testing::Test {
protected:
    test::TempDir dir{false};
    std::string path = (dir.path() / "woerter.txt").string();
    WordListSetup setup{QString::fromStdString(path), QString::fromStdString(dir.path().string())};
    ForgivingSearch forgiving{path, [] { return std::make_unique<BaseForms>(""); }};
    ResultActivator activator{QString::fromStdString(dir.path().string())};
    SearchProvider provider{setup, forgiving, activator};
};

// A desktop keys the results it shows by their ids: a line that stands in the list more than
// once is one result, and its copies take none of the twenty places.
TEST_F(SearchProviderTest, ALineListedTwiceIsOneResult) {
    std::string list = "Haus|house\r\nHaus|house\r\nHaus {n}|house\r\n";
    for (int i = 0; i < 30; ++i) list += "Haus|house\r\n";
    for (int i = 0; i < 30; ++i) list += "Haus" + std::to_string(i) + "|house\r\n";
    dir.write("woerter.txt", list);

    // Line by line, before the index is there, and through the index.
    const std::vector<std::string> ids = Ids(provider.search(QStringLiteral("Haus")));
    forgiving.prepare();
    ASSERT_TRUE(forgiving.indexed());
    EXPECT_EQ(Ids(provider.search(QStringLiteral("Haus"))), ids);
    ASSERT_EQ(ids.size(), std::size_t{SearchProvider::kMaxResults});
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3),
              (std::vector<std::string>{"RHaus|house", "RHaus {n}|house", "RHaus0|house"}));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());

    // As GNOME Shell asks while a word is typed: a subsearch from the shorter query.
    const QStringList shorter = GnomeShellAdaptor(&provider).GetInitialResultSet({"Hau"});
    const QStringList subsearch =
        GnomeShellAdaptor(&provider).GetSubsearchResultSet(shorter, {"Haus"});
    EXPECT_EQ(Ids(subsearch), ids);
}

// The bytes Windows-1252 leaves undefined read as in the window: the replacement character,
// neither a blank nor an invisible control.
TEST_F(SearchProviderTest, UndefinedBytesShowAsTheReplacementCharacter) {
    const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    std::string list;
    for (const char byte : undefined) list += std::string("Haus|ho") + byte + "use\r\n";
    dir.write("woerter.txt", list);
    const QList<ProviderResult> results = provider.search(QStringLiteral("Haus"));
    ASSERT_EQ(results.size(), 5);
    for (const ProviderResult& result : results) {
        EXPECT_EQ(result.translation, QString::fromUtf8("ho\uFFFDuse"));
        EXPECT_EQ(result.word, QStringLiteral("Haus"));
    }
}

// The user's list beside two added dictionaries, the desktop's language English.
class SeveralListsTest : public SearchProviderTest {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        dir.write("woerter.txt", "Haus|house\r\nHaus|home\r\nHaustier|pet\r\nHaus|building\r\n");
        dir.write("fra.txt",
                  "Haus|maison\r\nHausarzt|m\xE9"
                  "decin\r\n");
        dir.write("ita.txt", "Hausarzt|medico\r\n");
        provider.addList("deu-fra", french);
        provider.addList("deu-ita", italian);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    ForgivingSearch french{(dir.path() / "fra.txt").string(),
                           [] { return std::make_unique<BaseForms>(""); }};
    ForgivingSearch italian{(dir.path() / "ita.txt").string(),
                            [] { return std::make_unique<BaseForms>(""); }};
};

TEST_F(SeveralListsTest, RanksByTierAcrossListsAndNamesEachRowsLanguages) {
    const QList<ProviderResult> results = provider.search(QStringLiteral("Haus"));
    EXPECT_EQ(Ids(results),
              (std::vector<std::string>{"RHaus|house", "deu-fra:RHaus|maison", "RHaus|home",
                                        "RHaus|building", "RHaustier|pet",
                                        "deu-fra:RHausarzt|m\xC3\xA9"
                                        "decin",
                                        "deu-ita:RHausarzt|medico"}));
    ASSERT_EQ(results.size(), 7);
    EXPECT_EQ(results[0].languages, QStringLiteral("English"));
    EXPECT_EQ(results[1].languages, QStringLiteral("French"));
    EXPECT_EQ(results[6].languages, QStringLiteral("Italian"));
    EXPECT_EQ(RowText(results[1]), QString::fromUtf8("Haus \u2192 maison (French)"));
    EXPECT_EQ(results[1].rank, ForgivingTier::EqualField);
    EXPECT_EQ(results[4].rank, ForgivingTier::FieldStart);
}

TEST_F(SeveralListsTest, TheRowsSpeakTheDesktopsLanguage) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QList<ProviderResult> results = provider.search(QStringLiteral("Haus"));
    ASSERT_GE(results.size(), 2);
    EXPECT_EQ(RowText(results[1]), QString::fromUtf8("Haus \u2192 maison (Franz\u00F6sisch)"));
    EXPECT_EQ(results[0].languages, QStringLiteral("Englisch"));
}

TEST_F(SeveralListsTest, AnIdTellsItsListAgainAndABadOneNothing) {
    const auto french = provider.describe(QStringLiteral("deu-fra:RHaus|maison"));
    ASSERT_TRUE(french);
    EXPECT_EQ(french->translation, QStringLiteral("maison"));
    EXPECT_EQ(french->word, QStringLiteral("Haus"));
    EXPECT_EQ(french->languages, QStringLiteral("French"));
    EXPECT_EQ(french->id, QStringLiteral("deu-fra:RHaus|maison"));
    const auto own = provider.describe(QStringLiteral("RHaus|house"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->languages, QStringLiteral("English"));
    // A list's own ids may hold ":" in their text; only a lower-case start names a list.
    const auto colon = provider.describe(QStringLiteral("RTime: 5|Zeit"));
    ASSERT_TRUE(colon);
    EXPECT_EQ(colon->translation, QStringLiteral("Zeit"));
    for (const char* bad : {"../x:RHaus|maison", "deu-fra:", "deu-fra:XHaus|maison", "Deu:RHaus|x"})
        EXPECT_FALSE(provider.describe(QString::fromUtf8(bad))) << bad;
}

TEST_F(SeveralListsTest, AListThatCannotBeReadLeavesTheOthersAnswers) {
    std::filesystem::remove(dir.path() / "fra.txt");
    std::filesystem::create_directory(dir.path() / "fra.txt");  // a folder: cannot be read
    const std::vector<std::string> ids = Ids(provider.search(QStringLiteral("Hausarzt")));
    EXPECT_EQ(ids, (std::vector<std::string>{"deu-ita:RHausarzt|medico"}));
}

TEST_F(SearchProviderTest, OneListAloneNamesNoLanguages) {
    dir.write("woerter.txt", "Haus|house\r\n");
    const QList<ProviderResult> results = provider.search(QStringLiteral("Haus"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results[0].languages.isEmpty());
    EXPECT_EQ(RowText(results[0]), QString::fromUtf8("Haus \u2192 house"));
    const auto described = provider.describe(QStringLiteral("RHaus|house"));
    ASSERT_TRUE(described);
    EXPECT_TRUE(described->languages.isEmpty());
}

// GNOME Shell asks for the metas of the results it was just handed, and at times for those of
// an earlier call: the first are as they were handed out, the others made from their ids.
TEST_F(SearchProviderTest, AResultIsDescribedAsHandedOutAndAnEarlierOneFromItsId) {
    dir.write("woerter.txt", "Haus|house\r\nBaum|tree\r\n");
    const QList<ProviderResult> houses = provider.search(QStringLiteral("Haus"));
    ASSERT_EQ(houses.size(), 1);
    const std::optional<ProviderResult> handedOut = provider.describe(houses[0].id);
    ASSERT_TRUE(handedOut);
    EXPECT_EQ(handedOut->rank, ForgivingTier::EqualField);
    EXPECT_EQ(handedOut->translation, QStringLiteral("house"));
    EXPECT_EQ(handedOut->word, QStringLiteral("Haus"));

    ASSERT_EQ(provider.search(QStringLiteral("Baum")).size(), 1);
    const std::optional<ProviderResult> earlier = provider.describe(houses[0].id);
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->id, houses[0].id);
    EXPECT_EQ(earlier->translation, QStringLiteral("house"));
    EXPECT_EQ(earlier->word, QStringLiteral("Haus"));
    // Not carried in the id.
    EXPECT_EQ(earlier->rank, ForgivingTier::Anywhere);
    // An id that no result has is nothing, whether or not it resembles one.
    for (const char* bad : {"XHaus|house", "RHaus", "", "../x:RHaus|house"})
        EXPECT_FALSE(provider.describe(QString::fromUtf8(bad))) << bad;
}

TEST(SharedBaseForms, LoadsOnceForEverySearch) {
    int loads = 0;
    SharedBaseForms forms([&loads] {
        ++loads;
        return std::make_unique<BaseForms>("");
    });
    const auto first = forms.get();
    const auto second = forms.get();
    EXPECT_EQ(loads, 1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace wb
