// woerterbuch-search-provider: answers the desktop's own search, GNOME Shell's overview and
// KRunner, from the user's word list. D-Bus starts it; it ends itself when idle.
#include <cstdio>
#include <cstring>
#include <vector>

#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QGuiApplication>

#include "base_forms.h"
#include "gnome_shell_adaptor.h"
#include "idle_exit.h"
#include "idle_heap_trim.h"
#include "krunner_adaptor.h"
#include "log.h"
#include "quit_on_signal.h"
#include "search_provider.h"
#include "word_list_location.h"

namespace {

constexpr const char* kUsage =
    "Usage: woerterbuch-search-provider\n"
    "Answers GNOME Shell's search (org.gnome.Shell.SearchProvider2) and KRunner\n"
    "(org.kde.krunner1) on the session bus as " WB_SEARCH_BUS_NAME
    "\n"
    "from the word list of the menu entry. D-Bus starts it when asked; it ends\n"
    "itself after some idle time (WOERTERBUCH_IDLE_TIMEOUT seconds, default 30).\n";

bool ChoosesPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // Without a display the searches are still answered; only the clipboard is missing.
    // Given as an argument, not in the environment, so that the window started from here
    // chooses its own.
    std::vector<char*> arguments(argv, argv + argc);
    static char platformOption[] = "-platform";
    static char offscreen[] = "offscreen";
    if (!ChoosesPlatform(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        arguments.insert(arguments.begin() + 1, {platformOption, offscreen});
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QGuiApplication app(count, arguments.data());
    QGuiApplication::setQuitOnLastWindowClosed(false);
    wb::QuitOnSignal quitOnSignal;

    wb::GnomeShellAdaptor::registerTypes();
    wb::KRunnerAdaptor::registerTypes();

    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::string listPath = wb::UserWordListPath();
    wb::WordListSetup setup(QFile::decodeName(listPath.c_str()), programFolder);
    // Hunspell's dictionaries and the import source's irregular forms are read on the thread
    // that builds the first index.
    const std::string source = QFile::encodeName(wb::WordListSetup::ImportSource()).toStdString();
    wb::ForgivingSearch search(listPath, [source] { return wb::LoadBaseForms(source); });
    wb::ResultActivator activator(programFolder);
    wb::SearchProvider provider(setup, search, activator);
    new wb::GnomeShellAdaptor(&provider);
    new wb::KRunnerAdaptor(&provider);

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
    if (!bus.registerService(QStringLiteral(WB_SEARCH_BUS_NAME))) {
        wb::LogLine(QStringLiteral("the bus name " WB_SEARCH_BUS_NAME " is taken: %1")
                        .arg(bus.lastError().message()));
        return 1;
    }

    // The index is built while the first calls are answered line by line.
    search.startIndexing();

    // While it holds the clipboard it stays, to hand the translation out when pasted; on
    // the way out Qt gives the clipboard to the session's clipboard manager, if there is one.
    wb::IdleExit idle(wb::IdleTimeoutMs(), [&activator] { return activator.holdsClipboard(); });
    QObject::connect(&provider, &wb::SearchProvider::called, &idle, &wb::IdleExit::touch);
    wb::IdleHeapTrim trim;
    QObject::connect(&provider, &wb::SearchProvider::called, &trim, &wb::IdleHeapTrim::touch);
    return app.exec();
}
