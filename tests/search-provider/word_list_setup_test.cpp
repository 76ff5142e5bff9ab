/*
 * Drives WordListSetup::ensureList() against a source, a list folder and an importer that live in
 * temporary folders. One group of tests uses a script that fails on purpose and counts how often
 * it is started, which shows when a failure is remembered and when it is tried again. The other
 * group links the real importer and follows the list and its ".stamp" file from one simulated run
 * to the next. The source reaches the setup through the WOERTERBUCH_IMPORT_SOURCE environment
 * variable, so it has to be set before the call under test.
 */
#include "word_list_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "base_forms.h"
#include "search_provider.h"
#include "temp_dir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A file that cannot be opened reads as an empty string, which lets runCount() give 0 before the
// first run. Binary mode keeps "\r\n" as it stands.
std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// A folder of programs with a woerterbuch-import that counts its runs in `runs` and fails as
// an import into a full or read-only folder does.
class FailingImport {
public:
    FailingImport() {
        dir_.write("woerterbuch-import",
                   "#!/bin/sh\necho run >>'" + runs().string() +
                       "'\necho 'woerterbuch-import: cannot write: No space left on device' >&2\n"
                       "exit 1\n");
        // The script is started as a program, so it needs the execute permission.
        fs::permissions(dir_.path() / "woerterbuch-import", fs::perms::owner_all);
    }
    QString folder() const { return Q(dir_.path()); }
    // Kept in the importer's own folder: a file written beside the list would itself change the
    // folder whose changes lead to another try.
    fs::path runs() const { return dir_.path() / "runs"; }
    // The script appends one line per start, so the number of newlines is the number of runs.
    std::size_t runCount() const {
        const std::string text = Read(runs());
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

private:
    test::TempDir dir_{false};
};

class WordListSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("de-en", "Haus :: house\n");
        // The environment belongs to the whole process, hence the removal in TearDown(): a test
        // that follows would otherwise inherit a path into a deleted folder.
        qputenv("WOERTERBUCH_IMPORT_SOURCE", QByteArray::fromStdString(source.string()));
    }
    void TearDown() override { qunsetenv("WOERTERBUCH_IMPORT_SOURCE"); }

    // Has to stay ahead of `source` and `list`, whose initializers call dir.path(); members are
    // initialized in the order they are declared.
    test::TempDir dir{false};
    fs::path source = dir.path() / "de-en";
    fs::path list = dir.path() / "data" / "woerterbuch" / "woerter.txt";
};

TEST_F(WordListSetupTest, AFailingImportIsNotRunAgainAtEveryCall) {
    const FailingImport import;
    const WordListSetup setup(Q(list), import.folder());
    const QString reason = setup.ensureList();
    EXPECT_EQ(reason.toStdString(),
              "the import of " + source.string() + " into " + list.string() + " failed");
    EXPECT_EQ(import.runCount(), 1u);
    // The remembered failure still answers with the full reason, not with an empty string, which
    // would mean success.
    for (int call = 0; call < 20; ++call) EXPECT_EQ(setup.ensureList(), reason);
    EXPECT_EQ(import.runCount(), 1u);
}

TEST_F(WordListSetupTest, AFailedImportIsTriedAgainWhenTheSourceChanges) {
    const FailingImport import;
    const WordListSetup setup(Q(list), import.folder());
    EXPECT_FALSE(setup.ensureList().isEmpty());
    // The source grows from 14 to 27 bytes, so the change shows in its size as well as in its time
    // of writing.
    dir.write("de-en", "Haus :: house\nBaum :: tree\n");
    EXPECT_FALSE(setup.ensureList().isEmpty());
    EXPECT_EQ(import.runCount(), 2u);
    // The second failure is remembered for the changed source in its turn, so the count stays at
    // 2.
    EXPECT_FALSE(setup.ensureList().isEmpty());
    EXPECT_EQ(import.runCount(), 2u);
}

TEST_F(WordListSetupTest, AFailedImportIsTriedAgainWhenTheFolderChanges) {
    const FailingImport import;
    const WordListSetup setup(Q(list), import.folder());
    EXPECT_FALSE(setup.ensureList().isEmpty());
    // What a user does about a folder that cannot be written: frees room in it, or changes
    // its permissions.
    ::chmod(list.parent_path().c_str(), 0755);
    EXPECT_FALSE(setup.ensureList().isEmpty());
    EXPECT_EQ(import.runCount(), 2u);
    // A new entry moves the folder's modification time, whereas the chmod above moves only its
    // change time. The two steps cover both kinds of change.
    std::ofstream(list.parent_path() / "something") << "x";
    EXPECT_FALSE(setup.ensureList().isEmpty());
    EXPECT_EQ(import.runCount(), 3u);
}

TEST_F(WordListSetupTest, AFailedImportIsTriedAgainAfterAWhile) {
    const FailingImport import;
    // A wait of 200 ms in place of the default: two calls in a row fall within it and share one
    // run, and the sleep of 300 ms outlasts it.
    const WordListSetup setup(Q(list), import.folder(), milliseconds(200));
    EXPECT_FALSE(setup.ensureList().isEmpty());
    EXPECT_FALSE(setup.ensureList().isEmpty());
    EXPECT_EQ(import.runCount(), 1u);
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_FALSE(setup.ensureList().isEmpty());
    EXPECT_EQ(import.runCount(), 2u);
}

TEST_F(WordListSetupTest, AFolderThatCannotBeMadeSaysWhy) {
    const FailingImport import;
    // With a plain file called "data", the folder "data/woerterbuch" cannot be created. The
    // importer is not started then, as the count of 0 shows.
    dir.write("data", "a file where the folder would go");
    const WordListSetup setup(Q(list), import.folder());
    EXPECT_EQ(setup.ensureList().toStdString(), "cannot create the folder " +
                                                    (dir.path() / "data").string() +
                                                    "/woerterbuch: Not a directory");
    EXPECT_EQ(import.runCount(), 0u);
}

// WOERTERBUCH_IMPORT_SOURCE may name an installed list by the short name the importer takes;
// one not installed is named as it is, with the package that installs it where it can be told.
TEST_F(WordListSetupTest, AShortNameIsTheInstalledListOfThatName) {
    const FailingImport import;
    const SourceFolders folders{(dir.path() / "trans").string(), (dir.path() / "dictd").string()};
    fs::create_directories(dir.path() / "trans");
    fs::create_directories(dir.path() / "dictd");
    dir.write("trans/en-de", "house :: Haus\n");
    // Empty files are enough here, since the stub importer never reads its source; only their
    // being found under the short name matters.
    dir.write("dictd/freedict-deu-fra.index", "");
    dir.write("dictd/freedict-deu-fra.dict.dz", "");
    const std::string there = "there is no word list " + list.string() + " yet, and ";
    const struct {
        const char* named;
        std::string reason;
        std::size_t imports;
    } cases[] = {
        {"deu-fra",
         "the import of " + (dir.path() / "dictd/freedict-deu-fra.index").string() + " into " +
             list.string() + " failed",
         1},
        {"en-de",
         "the import of " + (dir.path() / "trans/en-de").string() + " into " + list.string() +
             " failed",
         1},
        {"deu-xyz",
         there + "the FreeDict dictionary deu-xyz to make one from is not installed; install the "
                 "package dict-freedict-deu-xyz (apt install dict-freedict-deu-xyz), or put a "
                 "word list there",
         0},
        {"a-b-cde",
         there + "the list a-b-cde to make one from is not installed (woerterbuch-import "
                 "--list shows the lists that are), or put a word list there",
         0},
        {"no-such-list",
         there + "the list no-such-list to make one from is not installed (woerterbuch-import "
                 "--list shows the lists that are), or put a word list there",
         0},
        {"/nowhere/de-en",
         there + "the German-English list /nowhere/de-en to make one from is missing; install "
                 "the package trans-de-en (apt install trans-de-en), or put a word list there",
         0},
    };
    // One importer serves all the cases, so its count is compared with a running total: 1 after
    // deu-fra, 2 after en-de, and still 2 after the four names that lead to no installed list.
    std::size_t imports = 0;
    for (const auto& c : cases) {
        qputenv("WOERTERBUCH_IMPORT_SOURCE", c.named);
        const WordListSetup setup(Q(list), import.folder(), WordListSetup::kRetryAfter, folders);
        EXPECT_EQ(setup.ensureList().toStdString(), c.reason) << c.named;
        imports += c.imports;
        EXPECT_EQ(import.runCount(), imports) << c.named;
    }
}

// The real importer beside the provider, as installed.
class StampedListTest : public WordListSetupTest {
protected:
    // The base SetUp() has to be called by hand, as this one overrides it; without it there would
    // be neither a source file nor the variable naming it.
    void SetUp() override {
        WordListSetupTest::SetUp();
        fs::create_symlink(WB_IMPORT_PROGRAM, programs.path() / "woerterbuch-import");
    }
    // What the provider finds for `query` in the list, as the first search of a new run.
    std::vector<std::string> FirstSearchOfARun(const QString& query) const {
        // Setup, search and provider are built anew on each call, so only the files on disk carry
        // over from one run to the next. The search itself gets a missing list made.
        const WordListSetup setup(Q(list), Q(programs.path()));
        // No dictionaries and no saved index: the list alone answers.
        ForgivingSearch search(list.string(), [] { return std::make_unique<BaseForms>(""); });
        const ResultActivator activator(Q(programs.path()));
        SearchProvider provider(setup, search, activator);
        std::vector<std::string> lines;
        for (const ProviderResult& result : provider.search(query))
            lines.push_back(
                (result.translation + QStringLiteral(" : ") + result.word).toStdString());
        return lines;
    }
    // Rewrites the version line up to its newline and leaves the rest of the stamp alone. The
    // ASSERT leaves only this helper, not the test that called it.
    void StampAsOlder() const {
        std::string stamp = Read(list.string() + ".stamp");
        const std::size_t at = stamp.find("output-version ");
        ASSERT_NE(at, std::string::npos) << stamp;
        stamp.replace(at, stamp.find('\n', at) - at, "output-version 1");
        std::ofstream(list.string() + ".stamp", std::ios::binary) << stamp;
    }

    test::TempDir programs{false};
};

TEST_F(StampedListTest, AListTheProviderMadeIsMadeAgainWhenAnOlderImporterMadeIt) {
    EXPECT_EQ(FirstSearchOfARun(QStringLiteral("Haus")), std::vector<std::string>{"house : Haus"});
    EXPECT_TRUE(fs::exists(list.string() + ".stamp"));
    dir.write("de-en", "Baum :: tree\n");
    // Made by this importer: kept, though its source changed.
    EXPECT_EQ(FirstSearchOfARun(QStringLiteral("Haus")), std::vector<std::string>{"house : Haus"});
    // The stamp is all that changes before the next run, so the remaking of the list comes from
    // the version and not from the source changed earlier.
    StampAsOlder();
    EXPECT_EQ(FirstSearchOfARun(QStringLiteral("Baum")), std::vector<std::string>{"tree : Baum"});
    EXPECT_EQ(Read(list), "Baum|tree\r\n");
    EXPECT_EQ(Read(list.string() + ".stamp").find("output-version 1"), std::string::npos);
}

TEST_F(StampedListTest, EnsuringTheListSaysWhetherItWasMade) {
    const WordListSetup setup(Q(list), Q(programs.path()));
    bool made = false;
    EXPECT_EQ(setup.ensureList(&made), QString());
    EXPECT_TRUE(made);
    // `made` is still true from the first call, so this also checks that it is set back when the
    // list is already there.
    EXPECT_EQ(setup.ensureList(&made), QString());
    EXPECT_FALSE(made);
}

TEST_F(StampedListTest, AListNoStampDescribesIsNeverTouched) {
    EXPECT_EQ(FirstSearchOfARun(QStringLiteral("Haus")), std::vector<std::string>{"house : Haus"});
    // An older stamp and a changed source would together have the list made again with new
    // content, as in the test above. The user's text must survive even so.
    StampAsOlder();
    dir.write("de-en", "Baum :: tree\n");
    // The user's own list, written over the one the provider made.
    std::ofstream(list, std::ios::binary) << "Mein|mine\r\n";
    EXPECT_EQ(FirstSearchOfARun(QStringLiteral("Mein")), std::vector<std::string>{"mine : Mein"});
    EXPECT_EQ(Read(list), "Mein|mine\r\n");
    // And one that never had a stamp.
    fs::remove(list.string() + ".stamp");
    EXPECT_EQ(FirstSearchOfARun(QStringLiteral("Mein")), std::vector<std::string>{"mine : Mein"});
    EXPECT_EQ(Read(list), "Mein|mine\r\n");
}

}  // namespace
}  // namespace wb
