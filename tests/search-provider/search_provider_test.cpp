#include "search_provider.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base_forms.h"
#include "temp_dir.h"

namespace wb {
namespace {

std::vector<std::string> Ids(const QList<ProviderResult>& results) {
    std::vector<std::string> ids;
    for (const ProviderResult& result : results) ids.push_back(result.id.toStdString());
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

    provider.search(QStringLiteral("Hau"));
    EXPECT_EQ(Ids(provider.refine(QStringLiteral("Haus"))), ids);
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

}  // namespace
}  // namespace wb
