// The installed woerterbuch-search-provider, started by D-Bus activation through its
// installed service file, called as GNOME Shell and KRunner call it.
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provider_bus.h"
#include "temp_dir.h"

namespace wb::test {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Set by the script that runs this program.
const std::string kPrefix = Env("WB_TEST_PREFIX");
const std::string kProviderLog = Env("WB_TEST_PROVIDER_LOG");
const std::string kFixtures = Env("WB_TEST_FIXTURES");
const std::string kRealList = Env("WB_TEST_REAL_LIST");
const std::string kDisplay = Env("WB_TEST_DISPLAY");

constexpr const char* kList =
    "Reihenhaus|row house\r\n"
    "Haus {n}|house\r\n"
    "altes Haus|old house\r\n"
    "Haus|home\r\n"
    "Haus|house\r\n"
    "Haustier|pet\r\n"
    "Hausboot|houseboat\r\n"
    "guten Morgen|good morning\r\n"
    "Guten Morgen!|Good morning!\r\n"
    "\xC4pfel|apples\r\n"
    "Stra\xDF"
    "e|street\r\n";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

QStringList Field(const QList<QVariantMap>& metas, const char* key) {
    QStringList values;
    for (const QVariantMap& meta : metas) values.append(meta.value(QLatin1String(key)).toString());
    return values;
}

// xclip on the test's X server.
void OnTheTestDisplay(QProcess& xclip) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(kDisplay));
    xclip.setProcessEnvironment(environment);
}

QString Clipboard() {
    QProcess xclip;
    OnTheTestDisplay(xclip);
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForFinished(10000)) {
        xclip.kill();
        xclip.waitForFinished();
        return QStringLiteral("(xclip hung)");
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

class SearchProviderTest : public ::testing::Test {
protected:
    ProviderBus bus;
    TempDir home{false};
    std::string dataHome = (home.path() / "data").string();
    std::string listFolder = dataHome + "/woerterbuch";
    std::string listPath = listFolder + "/woerter.txt";
    std::string provider = kPrefix + "/bin/woerterbuch-search-provider";
    std::string window = kPrefix + "/bin/woerterbuch";
    // The session's runtime folder, a test's own: what one test's provider keeps there is
    // not seen by the next.
    std::string runtimeFolder = (home.path() / "runtime").string();

    void SetUp() override {
        ASSERT_FALSE(kPrefix.empty()) << "run through run_dbus_tests.sh";
        fs::create_directory(runtimeFolder);
        fs::permissions(runtimeFolder, fs::perms::owner_all);
        ASSERT_FALSE(bus.providerRuns()) << "a provider is left from before";
        environment({});
    }

    void TearDown() override {
        if (bus.providerRuns()) bus.stopProvider();
        for (const pid_t pid : ProcessesOf(window)) ::kill(pid, SIGTERM);
        // Gone before the next test counts windows, as far as a slow exit allows.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && !ProcessesOf(window).empty()) QThread::msleep(50);
    }

    // What the provider is started with: this test's home and nothing to import, unless
    // `extra` says otherwise.
    void environment(const QMap<QString, QString>& extra) {
        QMap<QString, QString> variables{
            {QStringLiteral("HOME"), QString::fromStdString(home.path().string())},
            {QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataHome)},
            {QStringLiteral("WOERTERBUCH_IMPORT_SOURCE"),
             QString::fromStdString((home.path() / "no-such-list").string())},
            {QStringLiteral("WOERTERBUCH_IDLE_TIMEOUT"), QStringLiteral("60")},
            {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
            {QStringLiteral("DISPLAY"), QString()},
            {QStringLiteral("WAYLAND_DISPLAY"), QString()},
            {QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeFolder)},
        };
        for (auto it = extra.begin(); it != extra.end(); ++it) variables[it.key()] = it.value();
        bus.setActivationEnvironment(variables);
    }

    void writeList(std::string_view bytes) const {
        fs::create_directories(listFolder);
        // Into place by a rename, as an import replaces a list.
        const std::string fresh = listFolder + "/new.txt";
        std::ofstream(fresh, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        fs::rename(fresh, listPath);
    }

    // Runs `woerterbuch-search-provider --make-index` for this test's home; its exit status,
    // -1 when it did not end in time.
    // --make-index, run by `wrapper` (a program and its first arguments) where one is given.
    int makeIndex(std::string& errors, const QStringList& wrapper = {}) const {
        QProcess make;
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
        variables.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataHome));
        variables.remove(QStringLiteral("XDG_CACHE_HOME"));
        // LeakSanitizer cannot look at a process that strace traces, and ends it failing.
        if (!wrapper.isEmpty()) {
            const QString options = variables.value(QStringLiteral("ASAN_OPTIONS"));
            variables.insert(QStringLiteral("ASAN_OPTIONS"),
                             (options.isEmpty() ? QString() : options + QStringLiteral(":")) +
                                 QStringLiteral("detect_leaks=0"));
        }
        make.setProcessEnvironment(variables);
        QStringList command = wrapper;
        command << QString::fromStdString(provider) << QStringLiteral("--make-index");
        make.start(command.front(), command.mid(1));
        if (!make.waitForFinished(60000)) return -1;
        errors = make.readAllStandardError().toStdString();
        return make.exitStatus() == QProcess::NormalExit ? make.exitCode() : -1;
    }

    QStringList names(const QStringList& terms) const {
        return Field(bus.resultMetas(bus.initialResultSet(terms)), "name");
    }

    bool logHas(const std::string& text) const {
        QElapsedTimer waited;
        waited.start();
        // The provider writes its line before it answers; the file may lag a moment.
        while (waited.elapsed() < 5000) {
            if (ReadFile(kProviderLog).find(text) != std::string::npos) return true;
            QThread::msleep(50);
        }
        return false;
    }

    // The windows that run in this test's word-list folder: a window of an earlier test, in
    // its own folder, may still be on its way out (slowly, under the sanitizers).
    std::vector<pid_t> windowsHere() const {
        const std::string folder = fs::canonical(home.path()).string() + "/data/woerterbuch";
        std::vector<pid_t> here;
        for (const pid_t pid : ProcessesOf(window))
            if (CurrentDirectoryOf(pid) == folder) here.push_back(pid);
        return here;
    }

    // Waits for the window to run in the word-list folder, then ends it.
    bool windowStarted() const {
        QElapsedTimer waited;
        waited.start();
        const std::string folder = fs::canonical(home.path()).string() + "/data/woerterbuch";
        while (waited.elapsed() < 15000) {
            for (const pid_t pid : ProcessesOf(window)) {
                if (CurrentDirectoryOf(pid) != folder) continue;
                ::kill(pid, SIGTERM);
                // Gone before the next window is looked for.
                while (waited.elapsed() < 20000 && !ProcessesOf(window).empty())
                    QThread::msleep(50);
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }
};

TEST_F(SearchProviderTest, TheFirstCallStartsTheInstalledProgram) {
    writeList(kList);
    EXPECT_FALSE(bus.initialResultSet({QStringLiteral("Haus")}).isEmpty());
    ASSERT_TRUE(bus.providerRuns());
    const std::vector<pid_t> running = ProcessesOf(provider);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0], bus.providerPid());
}

TEST_F(SearchProviderTest, GnomeShellGetsRankedResultsAndTheirMetas) {
    writeList(kList);
    const QStringList ids = bus.initialResultSet({QStringLiteral("haus")});
    const QList<QVariantMap> metas = bus.resultMetas(ids);
    // A word equal to the query (altes Haus) before a field that begins with it (Haustier).
    EXPECT_EQ(Field(metas, "name"), (QStringList{"home", "house", "house", "old house", "pet",
                                                 "houseboat", "row house"}));
    // Each row reads once: the translation, then the word it translates.
    EXPECT_EQ(Field(metas, "description"), (QStringList{"Haus", "Haus", "Haus {n}", "altes Haus",
                                                        "Haustier", "Hausboot", "Reihenhaus"}));
    EXPECT_EQ(Field(metas, "clipboardText"), Field(metas, "name"));
    EXPECT_EQ(Field(metas, "id"), ids);
    EXPECT_EQ(Field(metas, "gicon"), QStringList(ids.size(), QStringLiteral("woerterbuch")));
    // Found in the English field, the German one is the translation; accents and case count
    // for nothing.
    EXPECT_EQ(names({QStringLiteral("APPLES")}), QStringList{QString::fromUtf8("Äpfel")});
    EXPECT_EQ(names({QStringLiteral("apfel")}), QStringList{QStringLiteral("apples")});
    // ß and ss are one, as are ä and ae.
    EXPECT_EQ(names({QString::fromUtf8("strASSE")}), QStringList{QStringLiteral("street")});
    EXPECT_EQ(names({QStringLiteral("Aepfel")}), QStringList{QStringLiteral("apples")});
    EXPECT_EQ(names({QString::fromUtf8("STRAßE")}), QStringList{QStringLiteral("street")});
}

TEST_F(SearchProviderTest, ASubsearchAnswersWhatAFreshSearchWould) {
    writeList(kList);
    const QStringList previous = bus.initialResultSet({QStringLiteral("hau")});
    ASSERT_EQ(previous.size(), 7);
    for (const QStringList& terms :
         {QStringList{"haust"}, QStringList{"Haus", "{n}"}, QStringList{"haus"},
          QStringList{"morgen"}, QStringList{"nothing"}}) {
        SCOPED_TRACE(terms.join(' ').toStdString());
        const QStringList narrowed = bus.subsearchResultSet(previous, terms);
        EXPECT_EQ(narrowed, bus.initialResultSet(terms));
        // Back to the state the next subsearch starts from.
        bus.initialResultSet({QStringLiteral("hau")});
    }
    EXPECT_EQ(Field(bus.resultMetas(bus.subsearchResultSet(previous, {"Haus", "{n}"})), "name"),
              QStringList{"house"});
}

TEST_F(SearchProviderTest, ASubsearchNarrowsAllMatchesNotOnlyThoseHandedOut) {
    std::string list;
    for (int i = 0; i < 30; ++i) list += "Wort" + std::to_string(i) + "|word\r\n";
    writeList(list);
    const QStringList previous = bus.initialResultSet({QStringLiteral("wort")});
    EXPECT_EQ(previous.size(), 20);
    EXPECT_EQ(bus.match(QStringLiteral("wort")).size(), 20);
    bus.initialResultSet({QStringLiteral("wort")});
    // Wort2 and Wort20 to Wort29, most of them past the first twenty, then the words one
    // typing error away.
    const QStringList narrowed = bus.subsearchResultSet(previous, {QStringLiteral("wort2")});
    ASSERT_EQ(narrowed.size(), 20);
    EXPECT_EQ(narrowed.mid(0, 11).filter(QStringLiteral("Wort2")).size(), 11);
    EXPECT_EQ(narrowed.mid(11).filter(QStringLiteral("Wort2")).size(), 0);
}

TEST_F(SearchProviderTest, SeveralTermsAreOneQuery) {
    writeList(kList);
    const QStringList ids =
        bus.initialResultSet({QStringLiteral("guten"), QStringLiteral("Morgen")});
    EXPECT_EQ(Field(bus.resultMetas(ids), "name"), (QStringList{"good morning", "Good morning!"}));
    QStringList matchIds;
    for (const RemoteMatch& match : bus.match(QStringLiteral("  guten \t Morgen ")))
        matchIds.append(match.id);
    EXPECT_EQ(matchIds, ids);
}

TEST_F(SearchProviderTest, KRunnerGetsMatchesActionsAndRuns) {
    writeList(kList);
    const QList<RemoteMatch> matches = bus.match(QStringLiteral("Haus"));
    ASSERT_EQ(matches.size(), 7);
    const QStringList gnomeIds = bus.initialResultSet({QStringLiteral("Haus")});
    for (int i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE(i);
        const RemoteMatch& match = matches[i];
        EXPECT_EQ(match.id, gnomeIds.value(i));
        EXPECT_EQ(match.iconName, QStringLiteral("woerterbuch"));
        EXPECT_GT(match.relevance, 0.0);
        // Below what KRunner's own runners give an exact name: an application called "Haus"
        // comes first.
        EXPECT_LT(match.relevance, 0.95);
        if (i > 0) {
            EXPECT_LT(match.relevance, matches[i - 1].relevance);
        }
        // A word equal to the query clearly above the rest.
        if (i == 2) {
            EXPECT_LT(match.relevance, matches[1].relevance - 0.1);
        }
        // Never ExactMatch (100), which sorts before every application's PossibleMatch.
        EXPECT_EQ(match.type, 20);
        EXPECT_EQ(match.properties.value(QStringLiteral("actions")).toStringList(),
                  QStringList{"copy"});
    }
    // KRunner shows a subtext on the selected row alone: each row's text names both words.
    QStringList texts;
    for (const RemoteMatch& match : matches) texts.append(match.text);
    EXPECT_EQ(
        texts,
        (QStringList{QString::fromUtf8("Haus → home"), QString::fromUtf8("Haus → house"),
                     QString::fromUtf8("Haus {n} → house"),
                     QString::fromUtf8("altes Haus → old house"),
                     QString::fromUtf8("Haustier → pet"), QString::fromUtf8("Hausboot → houseboat"),
                     QString::fromUtf8("Reihenhaus → row house")}));
    EXPECT_FALSE(matches[1].properties.contains(QStringLiteral("subtext")));

    const QDBusMessage actions = bus.call(kKRunner, QStringLiteral("Actions"), {});
    EXPECT_EQ(actions.signature(), QStringLiteral("a(sss)"));
    const QDBusArgument argument = actions.arguments().value(0).value<QDBusArgument>();
    QString id, text, icon;
    argument.beginArray();
    argument.beginStructure();
    argument >> id >> text >> icon;
    argument.endStructure();
    EXPECT_TRUE(argument.atEnd());
    argument.endArray();
    EXPECT_EQ(id, QStringLiteral("copy"));
    EXPECT_FALSE(text.isEmpty());

    // An action the runner does not have is refused quietly; Teardown drops the kept matches.
    bus.call(kKRunner, QStringLiteral("Run"), {matches[0].id, QStringLiteral("no-such-action")});
    bus.call(kKRunner, QStringLiteral("Teardown"), {});
    EXPECT_EQ(bus.match(QStringLiteral("Haus")).size(), 7);
}

// A dictionary added beside the user's list (woerterbuch-import --add deu-fra puts it in its
// own folder): searched with it, each row naming its list's language, its index saved apart.
TEST_F(SearchProviderTest, AnAddedDictionaryAnswersBesideTheListWithItsLanguage) {
    writeList(kList);
    const std::string french = listFolder + "/deu-fra";
    fs::create_directories(french);
    std::ofstream(french + "/woerter.txt", std::ios::binary) << "Haus|maison\r\nHund|chien\r\n";
    environment({{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")},
                 {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}});
    const QStringList ids = bus.initialResultSet({QStringLiteral("Haus")});
    const QList<QVariantMap> metas = bus.resultMetas(ids);
    // The words equal to the query of both lists first, the lists taking turns.
    EXPECT_EQ(Field(metas, "name").mid(0, 3), (QStringList{"home", "maison", "house"}));
    EXPECT_EQ(ids.value(1), QStringLiteral("deu-fra:RHaus|maison"));
    EXPECT_EQ(Field(metas, "description").mid(0, 2),
              (QStringList{"Haus (English)", "Haus (French)"}));
    EXPECT_EQ(Field(metas, "clipboardText").value(1), QStringLiteral("maison"));
    QStringList texts;
    for (const RemoteMatch& match : bus.match(QStringLiteral("Hund"))) texts.append(match.text);
    EXPECT_EQ(texts, QStringList{QString::fromUtf8("Hund → chien (French)")});

    // Its index is saved in a folder of its own, by the provider and by --make-index.
    const std::string index = (home.path() / ".cache/woerterbuch/deu-fra/search-index").string();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && !fs::exists(index)) QThread::msleep(50);
    EXPECT_TRUE(fs::exists(index));
    bus.stopProvider();
    fs::remove(index);
    std::string errors;
    EXPECT_EQ(makeIndex(errors), 0) << errors;
    EXPECT_TRUE(fs::exists(index));
}

TEST_F(SearchProviderTest, AReplacedListAnswersAtOnce) {
    writeList(kList);
    const QStringList previous = bus.initialResultSet({QStringLiteral("haus")});
    EXPECT_EQ(previous.size(), 7);
    writeList("Haus|building\r\nHausboot|houseboat\r\n");
    // Haus is one typing error from "hausb", which is no word of the list: it comes before the
    // longer word that begins with the query.
    EXPECT_EQ(Field(bus.resultMetas(bus.subsearchResultSet(previous, {"hausb"})), "name"),
              (QStringList{"building", "houseboat"}));
    EXPECT_EQ(names({QStringLiteral("haus")}), (QStringList{"building", "houseboat"}));
    writeList("Haus|dwelling\r\n");
    const QList<RemoteMatch> matches = bus.match(QStringLiteral("haus"));
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].text, QString::fromUtf8("Haus → dwelling"));
}

TEST_F(SearchProviderTest, AMissingListGivesNoResultsAndALine) {
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}), QStringList{});
    EXPECT_EQ(bus.match(QStringLiteral("Haus")).size(), 0);
    EXPECT_TRUE(logHas("there is no word list " + listPath + " yet"));
    EXPECT_TRUE(bus.providerRuns());
    // Once it is there, it answers.
    writeList(kList);
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}).size(), 7);
}

TEST_F(SearchProviderTest, AnUnreadableListGivesNoResultsAndALine) {
    fs::create_directories(listPath);  // a folder where the list should be
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}), QStringList{});
    EXPECT_EQ(bus.match(QStringLiteral("Haus")).size(), 0);
    EXPECT_TRUE(logHas("cannot read the word list " + listPath + ": Dateizugriff verweigert"));
    fs::remove(listPath);
    fs::create_symlink(home.path() / "gone.txt", listPath);
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}), QStringList{});
    EXPECT_TRUE(logHas("cannot read the word list " + listPath + ": Datei nicht gefunden"));
    // A number the German table has no words for comes with the system's own.
    fs::remove(listPath);
    fs::create_symlink(listPath, listPath);
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}), QStringList{});
    EXPECT_TRUE(logHas("cannot read the word list " + listPath +
                       ": E/A-Fehler 1040 (Too many levels of symbolic links)"));
    EXPECT_TRUE(bus.providerRuns());
}

// The call that imports Debian's list waits for its index too, and answers from it: the
// spelling without ß finds the street, not the train path of "Zugstrasse".
TEST_F(SearchProviderTest, TheCallThatImportsTheRealListAnswersFromItsIndex) {
    if (kRealList.empty()) GTEST_SKIP() << "Debian's list (package trans-de-en) is not installed";
    environment(
        {{QStringLiteral("WOERTERBUCH_IMPORT_SOURCE"), QStringLiteral("/usr/share/trans/de-en")}});
    const QStringList top = names({QStringLiteral("Strasse")}).mid(0, 3);
    EXPECT_TRUE(top.contains(QStringLiteral("street")) || top.contains(QStringLiteral("road")))
        << top.join(", ").toStdString();
}

TEST_F(SearchProviderTest, TheListIsImportedOnFirstUseAndNeverReplaced) {
    environment({{QStringLiteral("WOERTERBUCH_IMPORT_SOURCE"),
                  QString::fromStdString(kFixtures + "/de-en-sample.txt")}});
    EXPECT_EQ(names({QStringLiteral("Haus")}).value(0), QStringLiteral("house"));
    EXPECT_EQ(ReadFile(listPath).substr(0, 12), "Haus|house\r\n");
    EXPECT_EQ(fs::status(listFolder).permissions() & fs::perms::all, fs::perms::owner_all);
    bus.stopProvider();

    writeList("Haus|building\r\n");
    EXPECT_EQ(names({QStringLiteral("Haus")}), QStringList{"building"});
    EXPECT_EQ(ReadFile(listPath), "Haus|building\r\n");
    // Not even a link that leads nowhere.
    fs::remove(listPath);
    fs::create_symlink(home.path() / "gone.txt", listPath);
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}), QStringList{});
    EXPECT_TRUE(fs::is_symlink(listPath));
    EXPECT_FALSE(fs::exists(home.path() / "gone.txt"));
}

TEST_F(SearchProviderTest, BadInputGivesNoResultsAndNoCrash) {
    writeList(kList);
    const QString huge(100 * 1024, QLatin1Char('h'));
    for (const QStringList& terms :
         {QStringList{}, QStringList{""}, QStringList{" ", "\t"}, QStringList{huge},
          QStringList{QString::fromUtf8("日本語")}, QStringList{QString::fromUtf8("Haus\u0141")}}) {
        SCOPED_TRACE(terms.join(' ').left(20).toStdString());
        EXPECT_EQ(bus.initialResultSet(terms), QStringList{});
        EXPECT_EQ(bus.match(terms.join(' ')).size(), 0);
    }
    EXPECT_EQ(bus.subsearchResultSet({QStringLiteral("junk")}, {huge}), QStringList{});
    // Ids no result had: no metas for them, and nothing else happens.
    EXPECT_EQ(bus.resultMetas({QStringLiteral("junk"), QString(), QStringLiteral("R%zz|x"),
                               QStringLiteral("Lno bar")}),
              QList<QVariantMap>{});
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}).size(), 7);
    EXPECT_TRUE(bus.providerRuns());
}

// A bus drops a program that sends a message over its limit (dbus-daemon's is 128 MiB), so
// no request and no word list may make a reply that large. Each case here made one before.
TEST_F(SearchProviderTest, NoRequestAndNoListMakesAReplyTheBusRefuses) {
    // One line of 60 MB: its id, name and description together are far over the limit.
    const std::string german(30 << 20, 'a');
    const std::string english(30 << 20, 'b');
    writeList("Haus " + german + "|house " + english + "\r\nHaus|house\r\n");
    const QStringList ids = bus.initialResultSet({QStringLiteral("Haus")});
    const pid_t pid = bus.providerPid();
    ASSERT_EQ(ids.size(), 2);
    for (const QString& id : ids) EXPECT_LE(id.size(), 2048);
    const QList<QVariantMap> metas = bus.resultMetas(ids);
    ASSERT_EQ(metas.size(), 2);
    const QString shortened =
        QStringLiteral("house ") + QString(293, QLatin1Char('b')) + QString::fromUtf8("…");
    EXPECT_EQ(metas[1].value("name").toString(), shortened);
    EXPECT_EQ(metas[1].value("clipboardText").toString(), shortened);
    EXPECT_EQ(metas[1].value("description").toString().size(), 300);
    // The shortened id still stands for its result.
    EXPECT_EQ(Field(bus.resultMetas({ids[1]}), "name"), QStringList{shortened});
    const QList<RemoteMatch> matches = bus.match(QStringLiteral("Haus"));
    ASSERT_EQ(matches.size(), 2);
    EXPECT_LE(matches[1].text.size(), 300 + 3 + 300);
    EXPECT_TRUE(matches[1].text.endsWith(shortened));
    bus.initialResultSet({QStringLiteral("Haus")});

    // A forged id of 35 MB (two UTF-8 bytes a character), and 3,000 ids of 12 KB each.
    const QString forged =
        QStringLiteral("L") + QString(17'500'000, QChar(0xFF)) + QStringLiteral("|x");
    EXPECT_EQ(bus.resultMetas({forged}), QList<QVariantMap>{});
    const QStringList manyLong(
        3000, QStringLiteral("L") + QString(12'000, QLatin1Char('a')) + QStringLiteral("|x"));
    EXPECT_EQ(bus.resultMetas(manyLong), QList<QVariantMap>{});
    // The longest ids a result may have (every byte of both fields escaped), more than one
    // reply carries: as many as fit.
    const QString escapedField = QStringLiteral("%01").repeated(300);
    const QStringList many(3000,
                           QStringLiteral("L") + escapedField + QStringLiteral("|") + escapedField);
    const qsizetype fitting = bus.resultMetas(many).size();
    EXPECT_GT(fitting, 20);
    EXPECT_LT(fitting, 3000);
    // Tiny ids count with what D-Bus puts around each meta: 100,000 of them give no reply of
    // many megabytes either.
    const QList<QVariantMap> tiny = bus.resultMetas(QStringList(100'000, QStringLiteral("Rx|y")));
    EXPECT_GT(tiny.size(), 20);
    EXPECT_LE(tiny.size(), 4096);

    EXPECT_EQ(bus.providerPid(), pid) << "the provider fell off the bus";
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}).size(), 2);
    // What was cut is said once, not at every call.
    EXPECT_TRUE(logHas("shown shortened"));
    EXPECT_TRUE(logHas("refused a result id of more than 2048 characters"));
    EXPECT_TRUE(logHas("GetResultMetas asked for more results than one reply can carry"));
    const std::string log = ReadFile(kProviderLog);
    for (const char* line : {"shown shortened", "refused a result id"}) {
        std::size_t count = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << line;
    }
    EXPECT_EQ(log.find("the session bus went away"), std::string::npos);
}

TEST_F(SearchProviderTest, ALineWithAnEmptyFieldShowsTheFieldItHas) {
    writeList(
        "L\xE4"
        "cherliche {n}|\r\nHaus\r\n");
    EXPECT_EQ(names({QStringLiteral("lacherliche")}),
              QStringList{QString::fromUtf8("Lächerliche {n}")});
    const QList<QVariantMap> metas =
        bus.resultMetas(bus.initialResultSet({QStringLiteral("haus")}));
    EXPECT_EQ(Field(metas, "name"), QStringList{"Haus"});
    EXPECT_EQ(Field(metas, "description"), QStringList{""});
    const QList<RemoteMatch> matches = bus.match(QStringLiteral("haus"));
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].text, QStringLiteral("Haus"));
}

TEST_F(SearchProviderTest, ControlCharactersInTheListAreShownAsBlanks) {
    writeList(std::string("Haus\0x|ho\x01use\r\n", 15));
    const QStringList ids = bus.initialResultSet({QStringLiteral("haus")});
    ASSERT_EQ(ids.size(), 1);
    const QList<QVariantMap> metas = bus.resultMetas(ids);
    ASSERT_EQ(metas.size(), 1);
    EXPECT_EQ(metas[0].value("name").toString(), QStringLiteral("ho use"));
    EXPECT_EQ(metas[0].value("description").toString(), QStringLiteral("Haus x"));
    EXPECT_EQ(metas[0].value("id").toString(), ids[0]);
}

TEST_F(SearchProviderTest, TheImportedRealListBringsHouseFirst) {
    if (kRealList.empty()) GTEST_SKIP() << "Debian's list (package trans-de-en) is not installed";
    fs::create_directories(listFolder);
    fs::create_symlink(kRealList, listPath);
    const QStringList top = names({QStringLiteral("Haus")}).mid(0, 3);
    EXPECT_TRUE(top.contains(QStringLiteral("house"))) << top.join(", ").toStdString();
    QStringList krunnerTop;
    for (const RemoteMatch& match : bus.match(QStringLiteral("Haus")).mid(0, 3))
        krunnerTop.append(match.text);
    EXPECT_TRUE(krunnerTop.contains(QString::fromUtf8("Haus → house")))
        << krunnerTop.join(", ").toStdString();
}

// A query and the translations of which one must be among the first three results.
struct Wanted {
    const char* query;
    std::vector<const char*> translations;
};

// Whether one of the first three results of `query` shows a wanted translation, in GNOME's
// rows (name or description) and KRunner's alike.
bool AmongTheFirstThree(ProviderBus& bus, const Wanted& wanted, std::string& shown) {
    const QString query = QString::fromUtf8(wanted.query);
    const QList<QVariantMap> metas = bus.resultMetas(bus.initialResultSet({query}).mid(0, 3));
    QStringList seen;
    for (const QVariantMap& meta : metas)
        seen << meta.value("name").toString() << meta.value("description").toString();
    QStringList krunner;
    for (const RemoteMatch& match : bus.match(query).mid(0, 3)) krunner << match.text;
    shown = seen.join(", ").toStdString();
    for (const char* translation : wanted.translations) {
        const QString text = QString::fromUtf8(translation);
        if (seen.contains(text) &&
            krunner.filter(QStringLiteral(" \u2192 ") + text).size() +
                    krunner.filter(text + QStringLiteral(" \u2192 ")).size() >
                0)
            return true;
    }
    return false;
}

TEST_F(SearchProviderTest, TheRealListForgivesSpellingsFormsAndTypingErrors) {
    if (kRealList.empty()) GTEST_SKIP() << "Debian's list (package trans-de-en) is not installed";
    fs::create_directories(listFolder);
    fs::create_symlink(kRealList, listPath);
    // The source's irregular forms (went, ate) are read from the list imported.
    environment(
        {{QStringLiteral("WOERTERBUCH_IMPORT_SOURCE"), QStringLiteral("/usr/share/trans/de-en")}});
    // Until its index is built, the list is searched line by line, which forgives less.
    QElapsedTimer waited;
    waited.start();
    while (!names({QStringLiteral("Maedchen")}).mid(0, 3).contains(QStringLiteral("girl")) &&
           waited.elapsed() < 60000)
        QThread::msleep(200);

    const std::vector<Wanted> named{
        {"Strasse", {"street", "road"}},
        {"Maedchen", {"girl"}},
        {"Hauses", {"house"}},
        {"went", {"to go", "gehen"}},
        {"Schmetterlnig", {"butterfly"}},
        {"recieve", {"erhalten", "empfangen"}},
        {"go", {"to go", "gehen"}},
        // A near word before a long continuation, the spelling as typed first, a hyphen as a
        // blank, the forms of a verb the source writes with its objects.
        {"Lampr", {"lamp", "Lampe"}},
        {"chiar", {"Stuhl", "chair"}},
        {"Waser", {"water", "Wasser"}},
        {"fährt", {"operates"}},
        {"Bär", {"bear"}},
        {"living room", {"Wohnzimmer"}},
        {"schrieb", {"to write", "schreiben"}},
        {"hilft", {"to help", "helfen"}},
    };
    for (const Wanted& wanted : named) {
        std::string shown;
        EXPECT_TRUE(AmongTheFirstThree(bus, wanted, shown)) << wanted.query << ": " << shown;
    }

    const std::vector<Wanted> table{
        // Spellings without ß or umlauts.
        {"Muenchen", {"Munich"}},
        {"Kuehlschrank", {"fridge", "refrigerator"}},
        {"Fuesse", {"feet"}},
        {"Gruesse", {"greetings", "regards"}},
        {"Buecher", {"books"}},
        {"Baeume", {"trees"}},
        {"Fussball", {"football", "soccer"}},
        {"Groesse", {"size"}},
        {"Schluessel", {"key"}},
        {"Strassenbahn", {"tram"}},
        {"strasse", {"street", "road"}},
        // Inflected forms.
        {"Tisches", {"table"}},
        {"Hundes", {"dog"}},
        {"Häusern", {"house"}},
        {"Bäumen", {"tree"}},
        {"Kindern", {"kid", "child"}},
        {"Mädchens", {"girl"}},
        {"ate", {"to eat", "essen"}},
        {"wrote", {"to write", "schreiben"}},
        {"cities", {"Städte", "Stadt"}},
        {"houses", {"Häuser", "Haus"}},
        {"geht", {"walks", "gehen"}},
        // Typing errors.
        {"Fahrad", {"bike", "bicycle"}},
        {"Kuehlschrnak", {"fridge", "refrigerator"}},
        {"Kühlschank", {"fridge", "refrigerator"}},
        {"Wörterbcuh", {"dictionary", "wordbook"}},
        {"Schreibtsich", {"desk"}},
        {"Flugzeg", {"plane", "airplane"}},
        {"Krankenhuas", {"hospital"}},
        {"Bahnhfo", {"station"}},
        {"Regenschrim", {"umbrella"}},
        {"Zeitugn", {"newspaper", "paper"}},
        {"goverment", {"Regierung"}},
        {"tommorow", {"morgen"}},
        {"accomodation", {"Unterkunft", "Quartier"}},
        {"seperate", {"einzeln", "getrennt", "separat"}},
    };
    std::size_t found = 0;
    for (const Wanted& wanted : table) {
        std::string shown;
        if (AmongTheFirstThree(bus, wanted, shown)) ++found;
        else std::printf("not among the first three for %s: %s\n", wanted.query, shown.c_str());
    }
    // At least nine in ten; each miss is printed, but does not fail alone.
    EXPECT_GE(found * 10, table.size() * 9) << found << " of " << table.size();
    std::printf("among the first three: %zu of %zu\n", found, table.size());

    // Two letters: a few rows of the phrases that hold them as a word ("hoo-ha"), then words
    // that begin with them.
    const QList<QVariantMap> twoLetters =
        bus.resultMetas(bus.initialResultSet({QStringLiteral("ha")}).mid(0, 5));
    QStringList beginning;
    for (const QVariantMap& meta : twoLetters)
        for (const char* field : {"name", "description"})
            if (meta.value(field).toString().startsWith(QStringLiteral("ha"),
                                                        Qt::CaseInsensitive) &&
                meta.value(field).toString().size() > 2 &&
                meta.value(field).toString().at(2).isLetter())
                beginning << meta.value(field).toString();
    EXPECT_FALSE(beginning.isEmpty()) << "no word beginning with ha among the first five";

    // The index was saved in the user's cache; the next start maps it, so that its first call
    // already forgives.
    EXPECT_TRUE(fs::is_regular_file(home.path() / ".cache/woerterbuch/search-index"));
    bus.stopProvider();
    std::string shown;
    EXPECT_TRUE(AmongTheFirstThree(bus, {"Kuehlschrnak", {"fridge", "refrigerator"}}, shown))
        << shown;
}

// What the launcher runs after an import: the index made before the first start, whose
// first call then already forgives ("Maedchen" finds "Mädchen" only through the index).
TEST_F(SearchProviderTest, AnIndexMadeBeforehandAnswersTheFirstCall) {
    if (kRealList.empty()) GTEST_SKIP() << "Debian's list (package trans-de-en) is not installed";
    fs::create_directories(listFolder);
    fs::create_symlink(kRealList, listPath);
    std::string errors;
    EXPECT_EQ(makeIndex(errors), 0) << errors;
    EXPECT_TRUE(fs::is_regular_file(home.path() / ".cache/woerterbuch/search-index"));
    EXPECT_FALSE(bus.providerRuns()) << "making the index took the bus name";

    const QStringList first = names({QStringLiteral("Maedchen")}).mid(0, 3);
    EXPECT_TRUE(first.contains(QStringLiteral("girl"))) << first.join(", ").toStdString();
}

TEST_F(SearchProviderTest, AnIndexOfNoListIsRefused) {
    std::string errors;
    EXPECT_EQ(makeIndex(errors), 1);
    EXPECT_NE(errors.find("there is no word list"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(home.path() / ".cache/woerterbuch/search-index"));
}

// The cache folder is a file: nothing can be saved, which --make-index says and the provider
// logs once per start; both still answer.
TEST_F(SearchProviderTest, AnIndexThatCannotBeSavedIsSaidSo) {
    writeList(kList);
    fs::create_directories(home.path() / ".cache");
    std::ofstream(home.path() / ".cache/woerterbuch") << "not a folder";
    const std::string index = (home.path() / ".cache/woerterbuch/search-index").string();
    std::string errors;
    EXPECT_EQ(makeIndex(errors), 1);
    EXPECT_NE(errors.find(index), std::string::npos) << errors;
    EXPECT_NE(errors.find("Not a directory"), std::string::npos) << errors;

    EXPECT_FALSE(names({QStringLiteral("Haus")}).isEmpty());
    EXPECT_FALSE(names({QStringLiteral("Maus")}).isEmpty());
    // The index is saved on a thread of its own while the calls answer from memory; a call
    // after the save has failed tells it. On a busy machine that may be a later call.
    QElapsedTimer waited;
    waited.start();
    while (ReadFile(kProviderLog).find(index) == std::string::npos && waited.elapsed() < 20000) {
        EXPECT_FALSE(names({QStringLiteral("Haus")}).isEmpty());
        QThread::msleep(100);
    }
    EXPECT_TRUE(logHas(index));
    const std::string log = ReadFile(kProviderLog);
    std::size_t count = 0;
    for (std::size_t at = log.find(index); at != std::string::npos; at = log.find(index, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << log;
}

// Killed while it writes the index, --make-index leaves nothing beside it: the file has no
// name until it is whole.
TEST_F(SearchProviderTest, AnIndexSaveKilledHalfwayLeavesNothing) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
    writeList(kList);
    const fs::path cache = home.path() / ".cache/woerterbuch";
    for (const char* when : {"2", "4", "6"}) {
        QProcess make;
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
        variables.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataHome));
        variables.remove(QStringLiteral("XDG_CACHE_HOME"));
        make.setProcessEnvironment(variables);
        // The index's writes are the only ones of a --make-index that works.
        make.start(strace,
                   {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                    QStringLiteral("-e"), QStringLiteral("trace=write"), QStringLiteral("-e"),
                    QStringLiteral("inject=write:signal=SIGKILL:when=%1").arg(when),
                    QString::fromStdString(provider), QStringLiteral("--make-index")});
        ASSERT_TRUE(make.waitForFinished(60000));
        std::vector<std::string> names;
        if (fs::is_directory(cache))
            for (const auto& entry : fs::directory_iterator(cache))
                names.push_back(entry.path().filename().string());
        EXPECT_TRUE(names.empty()) << when << ": " << names.front();
    }
    std::string errors;
    EXPECT_EQ(makeIndex(errors), 0) << errors;
    EXPECT_TRUE(fs::is_regular_file(cache / "search-index"));
}

// Where the file system has no unnamed files (NFS, FAT), the index is written under a name of
// its own and renamed into place. strace refuses the unnamed file as such a file system does:
// every open of the cache folder fails, the files in it open as they are.
TEST_F(SearchProviderTest, AnIndexIsSavedWhereTheFileSystemHasNoUnnamedFiles) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
    writeList(kList);
    const fs::path cache = home.path() / ".cache/woerterbuch";
    fs::create_directories(cache);
    const std::string trace = (home.path() / "trace").string();
    std::string errors;
    EXPECT_EQ(makeIndex(errors, {strace, QStringLiteral("-f"), QStringLiteral("-o"),
                                 QString::fromStdString(trace), QStringLiteral("-P"),
                                 QString::fromStdString(cache.string()), QStringLiteral("-e"),
                                 QStringLiteral("trace=openat"), QStringLiteral("-e"),
                                 QStringLiteral("inject=openat:error=EOPNOTSUPP")}),
              0)
        << errors;
    EXPECT_NE(ReadFile(trace).find("O_TMPFILE"), std::string::npos) << ReadFile(trace);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cache))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names, std::vector<std::string>{"search-index"});
    EXPECT_GT(fs::file_size(cache / "search-index"), std::string(kList).size());
}

// An X display number with no server behind it.
QString DeadDisplay() {
    for (int number = 5000;; ++number)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            return QStringLiteral(":%1").arg(number);
}

// The searches need no display: whatever the environment names, set, unset or pointing at
// nothing, a platform plugin that is missing or none at all, the provider answers.
TEST_F(SearchProviderTest, ItAnswersUnderEveryDisplayAndPlatform) {
    writeList(kList);
    QStringList displays{QString(), DeadDisplay()};
    if (!kDisplay.empty()) displays.append(QString::fromStdString(kDisplay));
    const QStringList waylandDisplays{QString(), QStringLiteral("wb-no-such-wayland-display")};
    const QStringList platforms{QString(), QStringLiteral("xcb"), QStringLiteral("wayland"),
                                QStringLiteral("no-such-platform")};
    for (const QString& display : displays) {
        for (const QString& wayland : waylandDisplays) {
            for (const QString& platform : platforms) {
                const std::string where = "DISPLAY=" + display.toStdString() +
                                          " WAYLAND_DISPLAY=" + wayland.toStdString() +
                                          " QT_QPA_PLATFORM=" + platform.toStdString();
                SCOPED_TRACE(where);
                environment({{QStringLiteral("DISPLAY"), display},
                             {QStringLiteral("WAYLAND_DISPLAY"), wayland},
                             {QStringLiteral("QT_QPA_PLATFORM"), platform}});
                EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}).size(), 7);
                if (bus.providerRuns()) bus.stopProvider();
            }
        }
    }
}

TEST_F(SearchProviderTest, WithoutAClipboardActivatingStartsTheWindow) {
    writeList(kList);
    const QStringList ids = bus.initialResultSet({QStringLiteral("Haus")});
    ASSERT_FALSE(ids.isEmpty());
    bus.call(kKRunner, QStringLiteral("Run"), {ids[0], QString()});
    EXPECT_TRUE(windowStarted());
    bus.call(kGnomeShell, QStringLiteral("LaunchSearch"),
             {QVariant::fromValue(QStringList{"Haus"}), QVariant::fromValue(0u)});
    EXPECT_TRUE(windowStarted());
    bus.call(kKRunner, QStringLiteral("Run"), {ids[0], QStringLiteral("copy")});
    EXPECT_TRUE(windowStarted());
}

// Callers cannot open windows without end: while the window the provider started runs, no
// other is started; once it has ended, the next call starts one again.
TEST_F(SearchProviderTest, AtMostOneWindowRunsAtATime) {
    writeList(kList);
    const QStringList ids = bus.initialResultSet({QStringLiteral("Haus")});
    ASSERT_FALSE(ids.isEmpty());
    for (int round = 0; round < 3; ++round) {
        bus.call(kGnomeShell, QStringLiteral("LaunchSearch"),
                 {QVariant::fromValue(QStringList{"Haus"}), QVariant::fromValue(0u)});
        bus.call(kGnomeShell, QStringLiteral("ActivateResult"),
                 {QStringLiteral("no-such-id"), QVariant::fromValue(QStringList{"Haus"}),
                  QVariant::fromValue(0u)});
        bus.call(kKRunner, QStringLiteral("Run"), {ids[0], QString()});
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && windowsHere().empty()) QThread::msleep(50);
    QThread::msleep(1500);  // time for any further window to appear
    EXPECT_EQ(windowsHere().size(), 1u);
    EXPECT_TRUE(windowStarted());  // ends it
    bus.call(kGnomeShell, QStringLiteral("LaunchSearch"),
             {QVariant::fromValue(QStringList{"Haus"}), QVariant::fromValue(0u)});
    EXPECT_TRUE(windowStarted());
}

// The provider ends when idle, while the window it started may well stay open: started anew,
// it still knows that window, in the same session.
TEST_F(SearchProviderTest, AProviderStartedAnewKnowsTheWindowStillOpen) {
    writeList(kList);
    bus.call(kGnomeShell, QStringLiteral("LaunchSearch"),
             {QVariant::fromValue(QStringList{"Haus"}), QVariant::fromValue(0u)});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000 && windowsHere().empty()) QThread::msleep(50);
    ASSERT_EQ(windowsHere().size(), 1u);
    bus.stopProvider();
    bus.call(kGnomeShell, QStringLiteral("LaunchSearch"),
             {QVariant::fromValue(QStringList{"Haus"}), QVariant::fromValue(0u)});
    QThread::msleep(1500);  // time for any further window to appear
    EXPECT_EQ(windowsHere().size(), 1u);
    // Once that window has ended, the next call starts one again.
    EXPECT_TRUE(windowStarted());
    bus.stopProvider();
    bus.call(kGnomeShell, QStringLiteral("LaunchSearch"),
             {QVariant::fromValue(QStringList{"Haus"}), QVariant::fromValue(0u)});
    EXPECT_TRUE(windowStarted());
}

// GNOME Shell copies a result's clipboardText itself when the result is activated: the
// provider neither copies too (it would race the Shell for the X selection) nor opens a
// window beside it.
TEST_F(SearchProviderTest, AnActivationTheShellServesOpensNothing) {
    writeList(kList);
    const QMap<QString, QString> x11{{QStringLiteral("DISPLAY"), QString::fromStdString(kDisplay)},
                                     {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}};
    for (const bool onX11 : {false, true}) {
        SCOPED_TRACE(onX11 ? "X11" : "no display");
        if (onX11 && kDisplay.empty()) continue;
        if (onX11) environment(x11);
        const QStringList ids = bus.initialResultSet({QStringLiteral("Haus")});
        ASSERT_FALSE(ids.isEmpty());
        bus.call(kGnomeShell, QStringLiteral("ActivateResult"),
                 {ids[0], QVariant::fromValue(QStringList{"Haus"}), QVariant::fromValue(0u)});
        QThread::msleep(1500);
        EXPECT_TRUE(windowsHere().empty()) << "a window opened";
        if (onX11) {
            EXPECT_NE(Clipboard(), QStringLiteral("home"));
        }
        bus.stopProvider();
    }
}

TEST_F(SearchProviderTest, UnderX11ActivatingCopiesTheTranslation) {
    if (kDisplay.empty()) GTEST_SKIP() << "no X server to test the clipboard on";
    writeList(kList);
    environment({{QStringLiteral("DISPLAY"), QString::fromStdString(kDisplay)},
                 {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                 {QStringLiteral("WOERTERBUCH_IDLE_TIMEOUT"), QStringLiteral("1")}});
    const QStringList ids = bus.initialResultSet({QStringLiteral("Haus")});
    ASSERT_GE(ids.size(), 2);
    bus.call(kKRunner, QStringLiteral("Run"), {ids[1], QString()});
    EXPECT_EQ(Clipboard(), QStringLiteral("house"));
    bus.call(kKRunner, QStringLiteral("Run"), {ids[0], QStringLiteral("copy")});
    EXPECT_EQ(Clipboard(), QStringLiteral("home"));
    // Past its idle time it stays while it holds the clipboard, and goes once another
    // program takes it.
    QThread::msleep(2500);
    EXPECT_TRUE(bus.providerRuns());
    EXPECT_EQ(Clipboard(), QStringLiteral("home"));
    QProcess xclip;
    OnTheTestDisplay(xclip);
    // In the foreground, so that it is this process that holds the clipboard.
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard")});
    ASSERT_TRUE(xclip.waitForStarted(10000));
    // No event loop runs here to write in the background.
    xclip.write("other");
    xclip.waitForBytesWritten(10000);
    xclip.closeWriteChannel();
    EXPECT_TRUE(bus.waitForProviderToEnd(10000));
    xclip.kill();
    xclip.waitForFinished();
}

// At its idle time the provider gives its name up before it stops answering: a call that
// reached it just before is still answered, and later calls start a new provider instead of
// finding no object.
TEST_F(SearchProviderTest, ItGivesItsNameUpBeforeItStopsAnswering) {
    writeList(kList);
    environment({{QStringLiteral("WOERTERBUCH_IDLE_TIMEOUT"), QStringLiteral("1")}});
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}).size(), 7);
    const QString connection = bus.providerConnection();
    ASSERT_FALSE(connection.isEmpty());
    QElapsedTimer waited;
    waited.start();
    while (bus.providerRuns() && waited.elapsed() < 10000) QThread::msleep(2);
    ASSERT_FALSE(bus.providerRuns());
    const QDBusMessage reply =
        bus.callConnection(connection, kGnomeShell, QStringLiteral("GetInitialResultSet"),
                           {QVariant::fromValue(QStringList{QStringLiteral("Haus")})});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << reply.errorName().toStdString() << " " << reply.errorMessage().toStdString();
    // The next call goes to a new provider.
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}).size(), 7);
    EXPECT_NE(bus.providerConnection(), connection);
}

// SIGTERM in the middle of a search of a long list ends the provider at the search's next
// block, not once the whole list is read (seconds here).
TEST_F(SearchProviderTest, SigtermEndsItDuringALongSearch) {
    fs::create_directories(listFolder);
    {
        const std::string line =
            "Reihenhaus mit Garten und Keller " + std::string(120, 'x') + "|row house\r\n";
        std::ofstream out(listPath, std::ios::binary);
        for (std::size_t written = 0; written < (std::size_t{200} << 20); written += line.size())
            out << line;
    }
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Reihenhaus mit Garten und Keller y")}),
              QStringList{});
    const pid_t pid = bus.providerPid();
    ASSERT_GT(pid, 0);
    // Every line matches a single letter: the longest search there is on this list.
    bus.callWithoutWaiting(kGnomeShell, QStringLiteral("GetInitialResultSet"),
                           {QVariant::fromValue(QStringList{QStringLiteral("e")})});
    QThread::msleep(300);
    ::kill(pid, SIGTERM);
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    // Ended, whether or not its parent has reaped it yet.
    while (!ProcessesOf(provider).empty() && sinceSignal.elapsed() < 20000) QThread::msleep(10);
    EXPECT_LT(sinceSignal.elapsed(), 1000) << "the search ran on after SIGTERM";
}

TEST_F(SearchProviderTest, ItEndsWhenIdle) {
    writeList(kList);
    environment({{QStringLiteral("WOERTERBUCH_IDLE_TIMEOUT"), QStringLiteral("1")}});
    EXPECT_EQ(bus.initialResultSet({QStringLiteral("Haus")}).size(), 7);
    EXPECT_TRUE(bus.providerRuns());
    EXPECT_TRUE(bus.waitForProviderToEnd(10000));
    // It answers what reached it before it gave its name up, then ends.
    QElapsedTimer waited;
    waited.start();
    while (!ProcessesOf(provider).empty() && waited.elapsed() < 5000) QThread::msleep(20);
    EXPECT_TRUE(ProcessesOf(provider).empty());
}

}  // namespace
}  // namespace wb::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
