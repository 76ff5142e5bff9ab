// woerterbuch-search-provider: answers the desktop's own search, GNOME Shell's overview and
// KRunner, from the user's word list. D-Bus starts it; it ends itself when idle.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "added_lists.h"
#include "base_forms.h"
#include "cp1252.h"
#include "dictionary_io_error.h"
#include "gnome_shell_adaptor.h"
#include "idle_exit.h"
#include "idle_heap_trim.h"
#include "krunner_adaptor.h"
#include "log.h"
#include "program_manners.h"
#include "quit_on_signal.h"
#include "search_provider.h"
#include "shared_base_forms.h"
#include "word_list_location.h"

namespace {

constexpr const char* kUsage =
    "Usage: woerterbuch-search-provider\n"
    "       woerterbuch-search-provider --make-index\n"
    "Answers GNOME Shell's search (org.gnome.Shell.SearchProvider2) and KRunner\n"
    "(org.kde.krunner1) on the session bus as " WB_SEARCH_BUS_NAME
    "\n"
    "from the word list of the menu entry. D-Bus starts it when asked; it ends\n"
    "itself after some idle time (WOERTERBUCH_IDLE_TIMEOUT seconds, default 30).\n"
    "  --make-index  make the index of the word list that the next start maps at\n"
    "                once, and end; the launcher runs it after an import\n"
    "  -h, --help    print this help\n"
    "  --version     print the program's name and version\n";

constexpr const char* kProgram = "woerterbuch-search-provider";

// How long calls that reached the program before it gave up its name are still answered.
constexpr int kLastCallsMs = 250;

// The platforms to ask Qt for, in turn: the one the caller chose (-platform, QT_QPA_PLATFORM),
// else Wayland and X11 where a display of theirs is named, then offscreen. Qt takes the first
// that starts, and offscreen always does: the searches need no display, only the clipboard
// does, so a display that is not there, a platform without its plugin (Wayland without
// qt6-wayland) or one that does not exist still leaves them answered.
std::string PlatformsToTry(int argc, char** argv) {
    std::string chosen;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) chosen = argv[i + 1];
    if (chosen.empty()) chosen = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    if (!chosen.empty()) return chosen + ";offscreen";
    std::string platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) platforms += "wayland;";
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) platforms += "xcb;";
    return platforms + "offscreen";
}

// Takes the bus name, or says why it could not.
bool TakeTheName(QDBusConnection& bus) {
    const QString name = QStringLiteral(WB_SEARCH_BUS_NAME);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        wb::LogLine(
            QStringLiteral("cannot take the bus name %1: %2").arg(name, reply.error().message()));
        return false;
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered) return true;
    const QDBusReply<uint> owner = bus.interface()->servicePid(name);
    wb::LogLine(QStringLiteral("the bus name %1 is taken by another program%2; this one ends")
                    .arg(name, owner.isValid() ? QStringLiteral(" (process %1)").arg(owner.value())
                                               : QString()));
    return false;
}

// Gives the name up first, so that D-Bus starts a new provider for every later call, and
// still answers the calls that reached this one before, which would otherwise find no object.
void LeaveTheBus(QDBusConnection& bus) {
    if (!bus.isConnected()) return;
    bus.interface()->unregisterService(QStringLiteral(WB_SEARCH_BUS_NAME));
    QDeadlineTimer lastCalls(kLastCallsMs);
    while (!lastCalls.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        static_cast<int>(lastCalls.remainingTime()));
}

// Where the index is saved, in a folder made the user's alone; empty when there is none.
std::string SavedIndexPath() { return wb::PreparedIndexPath(wb::UserSearchIndexPath()); }

// Where the window started last is kept for this program's next start in the same session:
// the session's own runtime folder, the user's alone. Empty without one; the window is then
// known only while this program runs.
QString WindowRecordPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(runtime)) return {};
    return runtime + QStringLiteral("/woerterbuch-search-provider.window");
}

// Builds and saves the index of the user's list and of each added dictionary, so that the
// first calls of the next start answer from them instead of line by line while they are built.
int MakeIndex() {
    const std::string listPath = wb::UserWordListPath();
    const std::string savedIndex = SavedIndexPath();
    if (listPath.empty() || savedIndex.empty()) {
        std::fputs(
            "woerterbuch-search-provider: HOME is not set to an absolute path, so there "
            "is no folder for the word list and its index\n",
            stderr);
        return 1;
    }
    const int own = wb::MakeIndexOf(listPath, savedIndex);
    const int added = wb::AddedListSearches::MakeIndexes();
    return own != 0 ? own : added;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(wb::VersionText(kProgram).c_str(), stdout);
            return 0;
        }
    }
    if (argc == 2 && std::strcmp(argv[1], "--make-index") == 0) return MakeIndex();
    // Given as an argument, not in the environment, so that the window started from here
    // chooses its own; the last -platform is the one Qt takes.
    std::vector<char*> arguments(argv, argv + argc);
    static char platformOption[] = "-platform";
    std::string platforms = PlatformsToTry(argc, argv);
    arguments.insert(arguments.end(), {platformOption, platforms.data()});
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QGuiApplication app(count, arguments.data());
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Qt has taken its own options (-platform, ...) out; the program takes none.
    if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
        std::fprintf(stderr, "%s: unknown argument '%s'\n%s", kProgram,
                     rest.first().toLocal8Bit().constData(), wb::HelpHint(kProgram).c_str());
        return 2;
    }
    wb::QuitOnSignal quitOnSignal;

    wb::GnomeShellAdaptor::registerTypes();
    wb::KRunnerAdaptor::registerTypes();

    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::string listPath = wb::UserWordListPath();
    wb::WordListSetup setup(QFile::decodeName(listPath.c_str()), programFolder);
    // Hunspell's dictionaries and the import source's irregular forms are read on a thread of
    // their own.
    const std::string source = QFile::encodeName(wb::WordListSetup::ImportSource()).toStdString();
    // The index is saved in the user's cache folder for the next start, theirs alone.
    const std::string savedIndex = SavedIndexPath();
    // One set of base forms for the user's list and the added dictionaries.
    wb::SharedBaseForms forms([source] { return wb::LoadBaseForms(source); });
    const wb::ForgivingSearch::FormsLoader sharedForms = [&forms] { return forms.get(); };
    wb::ForgivingSearch search(listPath, sharedForms, savedIndex);
    wb::AddedListSearches added(sharedForms, wb::HostFileSystem());
    // A search or a build of a long list stops at its next block once SIGTERM came, not at
    // its end.
    search.setStopAsked(wb::QuitWasAsked);
    added.setStopAsked(wb::QuitWasAsked);
    // The shells do not ask the first query again: it waits longer for an index being built.
    search.setWaitForFirstQuery(wb::ForgivingSearch::kWaitForFirstQuery);
    added.setWaitForFirstQuery(wb::ForgivingSearch::kWaitForFirstQuery);
    // A saved index found damaged, or one that could not be saved, once each.
    const wb::ForgivingSearch::Notes logNote = [](const std::string& note) {
        wb::LogLine(QFile::decodeName(note.c_str()));
    };
    search.setNotes(logNote);
    added.setNotes(logNote);
    wb::ResultActivator activator(programFolder, WindowRecordPath());
    wb::SearchProvider provider(setup, search, activator);
    new wb::GnomeShellAdaptor(&provider);
    new wb::KRunnerAdaptor(&provider);
    added.addTo(provider);

    // A saved index is mapped now, before the first call can come; otherwise it is built on
    // a thread of its own while the first calls are answered line by line.
    search.startIndexing();
    added.startIndexing();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        wb::LogLine(
            QStringLiteral("cannot reach the session bus: %1").arg(bus.lastError().message()));
        return 1;
    }
    if (!bus.registerObject(QStringLiteral(WB_SEARCH_OBJECT_PATH), &provider)) {
        wb::LogLine(QStringLiteral("cannot offer the object " WB_SEARCH_OBJECT_PATH));
        return 1;
    }
    if (!TakeTheName(bus)) return 1;

    // While it holds the clipboard it stays, to hand the translation out when pasted; on
    // the way out Qt gives the clipboard to the session's clipboard manager, if there is one.
    wb::IdleExit idle(wb::IdleTimeoutMs(), [&activator] { return activator.holdsClipboard(); });
    QObject::connect(&provider, &wb::SearchProvider::called, &idle, &wb::IdleExit::touch);
    wb::IdleHeapTrim trim;
    QObject::connect(&provider, &wb::SearchProvider::called, &trim, &wb::IdleHeapTrim::touch);
    // The pages of the saved index that the calls read, too.
    QObject::connect(&trim, &wb::IdleHeapTrim::paused, &trim, [&search, &added] {
        search.releaseMappedPages();
        added.releaseMappedPages();
    });
    const int status = app.exec();
    LeaveTheBus(bus);
    return status;
}
