// woerterbuch-quick: a small window, opened by a desktop shortcut, that looks up the selected
// word as the desktop search does and answers as the user types. It stays after it is
// closed, so that the next shortcut shows it at once.
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "added_dictionaries.h"
#include "added_lists.h"
#include "base_forms.h"
#include "base_forms_in_background.h"
#include "global_shortcut_portal.h"
#include "gnome_shortcut.h"
#include "program_manners.h"
#include "quick_lookup.h"
#include "quick_service.h"
#include "quick_window.h"
#include "word_list_location.h"
#include "word_list_setup.h"

namespace {

constexpr const char* kProgram = "woerterbuch-quick";
// Time for the first answer to be painted before the program waits for the rest.
constexpr int kFirstAnswerShownMs = 50;
// glibc's default, kept from being raised.
constexpr int kTrimThresholdBytes = 128 * 1024;

const char* const kUsage =
    "Usage: woerterbuch-quick [--add-shortcut | --remove-shortcut]\n"
    "Opens a small window that looks up the selected word (the primary selection, else the\n"
    "clipboard) in the word list of the menu entry and in each dictionary added with\n"
    "woerterbuch-import --add, and answers as you type. Started again while it runs, it\n"
    "takes the new selection and comes to the front.\n"
    "  --add-shortcut     add the GNOME keybinding Ctrl+Alt+W that starts it\n"
    "  --remove-shortcut  remove that keybinding again\n"
    "  -h, --help         print this help\n"
    "      --version      print the program's name and version\n";

// The selection, else the clipboard; under Wayland either only while a window of the
// program has the focus.
QString CurrentSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        const QString selection = clipboard->text(QClipboard::Selection);
        if (!selection.trimmed().isEmpty()) return selection;
    }
    return clipboard->text(QClipboard::Clipboard);
}

// Under X11 the window opens by the pointer, on its screen; elsewhere the compositor places it.
void PlaceNearPointer(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    QRect frame(QPoint(), window.frameGeometry().size());
    frame.moveTopLeft(pointer + QPoint(-frame.width() / 2, 16));
    frame.moveLeft(std::clamp(frame.left(), free.left(), free.right() - frame.width()));
    frame.moveTop(std::clamp(frame.top(), free.top(), free.bottom() - frame.height()));
    window.move(frame.topLeft());
}

// How long the window stays hidden before the searches are dropped:
// WOERTERBUCH_QUICK_DROP_AFTER seconds, 5 by default: long enough for the next word looked up
// at once, and no longer, since a start after it costs only the mapping of the saved indexes.
int DropAfterMs() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("WOERTERBUCH_QUICK_DROP_AFTER", &ok);
    return ok && seconds >= 0 ? seconds * 1000 : 5 * 1000;
}

// The name the desktop search gives the user's own list, whose languages its rows show.
constexpr const char* kDefaultListName = "de-en";

// A list's languages as the desktop search shows them, in the window's language: the one
// beside German ("Französisch", "French").
QString LabelOf(const std::string& name, bool german) {
    const wb::LanguagePair languages = wb::LanguagesOf(name);
    return QString::fromStdString(german ? languages.otherGerman : languages.otherEnglish);
}

std::vector<std::string> NamesOf(const std::vector<wb::AddedDictionary>& dictionaries) {
    std::vector<std::string> names;
    for (const wb::AddedDictionary& dictionary : dictionaries) names.push_back(dictionary.name);
    return names;
}

QString ActivationToken() {
    const QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    return QString::fromUtf8(wayland.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : wayland);
}

int RunShortcutOption(const QString& option) {
    QString failure;
    if (option == QLatin1String("--add-shortcut")) {
        failure = wb::AddGnomeShortcut(QCoreApplication::applicationFilePath(),
                                       QLatin1String(wb::kShortcutBinding));
        if (failure.isEmpty())
            std::printf("woerterbuch-quick: GNOME's shortcut Ctrl+Alt+W starts it now\n");
    } else {
        failure = wb::RemoveGnomeShortcut();
        if (failure.isEmpty()) std::printf("woerterbuch-quick: GNOME's shortcut is removed\n");
    }
    if (failure.isEmpty()) return 0;
    std::fprintf(stderr, "woerterbuch-quick: %s\n", failure.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The program waits resident between lookups: what it frees goes back to the system
    // (malloc_trim). glibc gives back the top of its main heap only, and only down to a
    // threshold that it raises once a large block is freed (the source read for its irregular
    // forms): one heap for all threads, and its threshold kept.
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (qstrcmp(argv[i], "--version") == 0) {
            std::fputs(wb::VersionText(kProgram).c_str(), stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--add-shortcut") == 0 || qstrcmp(argv[i], "--remove-shortcut") == 0) {
            if (argc != 2) {
                std::fprintf(stderr, "%s: %s takes nothing beside it\n%s", kProgram, argv[i],
                             wb::HelpHint(kProgram).c_str());
                return 2;
            }
            QCoreApplication core(argc, argv);
            return RunShortcutOption(QString::fromLocal8Bit(argv[i]));
        }
    }
    // Told before the window's platform is reached, which aborts where there is no display;
    // Qt's own options are not taken either.
    if (argc > 1) {
        std::fprintf(stderr, "%s: unknown argument '%s'\n%s", kProgram, argv[1],
                     wb::HelpHint(kProgram).c_str());
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("woerterbuch-quick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("woerterbuch"));

    // Started again: the running one presents, this one ends.
    const QString token = ActivationToken();
    wb::QuickService service;
    bool noBus = false;
    const bool resident = service.takeName(noBus);
    if (!resident) {
        if (!noBus && wb::QuickService::AskRunning(token)) return 0;
        // One that holds the name but does not answer is stuck: this one takes over its work,
        // without the name.
        if (!noBus) std::fputs("woerterbuch-quick: another one runs but does not answer\n", stderr);
    }
    // Without a bus there is no next start to wait for: closing ends it.
    QGuiApplication::setQuitOnLastWindowClosed(noBus);

    QTranslator translator;
    bool germanTexts = false;
    for (const QString& language : QLocale::system().uiLanguages()) {
        if (language.startsWith(QLatin1String("en"))) break;
        if (language.startsWith(QLatin1String("de")) &&
            translator.load(QStringLiteral(":/i18n/woerterbuch-quick_de.qm"))) {
            QCoreApplication::installTranslator(&translator);
            germanTexts = true;
            break;
        }
    }

    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::string listPath = wb::UserWordListPath();
    const wb::WordListSetup setup(QFile::decodeName(listPath.c_str()), programFolder);
    const QString listProblem = setup.ensureList();
    const std::string source = QFile::encodeName(wb::WordListSetup::ImportSource()).toStdString();
    // The user's list and each added dictionary, each with its own saved index; one set of
    // base forms for all, which a search takes once they are there (prepare() below).
    wb::BaseFormsInBackground forms([source] { return wb::LoadBaseForms(source); });
    const wb::ForgivingSearch::FormsLoader sharedForms = [&forms] { return forms.ifLoaded(); };
    const auto searchOf = [&sharedForms](const std::string& list, const std::string& savedIndex) {
        return [&sharedForms, list, savedIndex] {
            return std::make_unique<wb::ForgivingSearch>(list, sharedForms, savedIndex);
        };
    };
    const std::string userIndex = wb::PreparedIndexPath(wb::UserSearchIndexPath());
    const auto sourcesOf = [&](const std::vector<wb::AddedDictionary>& added) {
        std::vector<wb::QuickSource> sources;
        sources.push_back({QString::fromLatin1(kDefaultListName), searchOf(listPath, userIndex),
                           added.empty() ? QString() : LabelOf(kDefaultListName, germanTexts)});
        for (const wb::AddedDictionary& dictionary : added)
            sources.push_back(
                {QString::fromStdString(dictionary.name),
                 searchOf(dictionary.wordList, wb::PreparedIndexPath(dictionary.savedIndex)),
                 LabelOf(dictionary.name, germanTexts)});
        // Two lists of the same languages (the user's German–English and FreeDict's deu-eng)
        // are told apart by the added one's name.
        for (std::size_t list = 1; list < sources.size(); ++list)
            for (std::size_t other = 0; other < sources.size(); ++other)
                if (other != list && sources[other].label == sources[list].label) {
                    sources[list].label += QStringLiteral(" (%1)").arg(sources[list].name);
                    break;
                }
        return sources;
    };
    std::vector<wb::AddedDictionary> added = wb::AddedDictionaries();
    wb::QuickLookup lookup(sourcesOf(added));
    const auto startIndexing = [&] {
        forms.startLoading();
        lookup.startIndexing();
    };

    wb::QuickWindow window(lookup);
    window.setListProblem(listProblem);
    // Hidden, it soon drops the searches with their base forms (Hunspell's dictionaries take
    // some 20 MB); the next start maps the saved index again at once.
    QTimer dropAfterWait;
    dropAfterWait.setSingleShot(true);
    dropAfterWait.setInterval(DropAfterMs());
    bool dropped = false;
    QObject::connect(&dropAfterWait, &QTimer::timeout, &window, [&] {
        lookup.drop();
        forms.forget();
        dropped = true;
        ::malloc_trim(0);
    });
    // The first answer comes from what is there at once (a saved index is mapped; without one,
    // the list is read line by line); once the index is there, and again once Hunspell's base
    // forms are, the query is answered again with all it forgives (Hauses as Haus).
    QObject::connect(&forms, &wb::BaseFormsInBackground::loaded, &window, [&] {
        lookup.prepare();
        window.answerAgain();
    });
    startIndexing();
    const auto answerFully = [&] {
        QTimer::singleShot(kFirstAnswerShownMs, &window, [&] {
            lookup.prepare();
            window.answerAgain();
        });
    };
    const auto present = [&](const QString& activationToken) {
        dropAfterWait.stop();
        if (!activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
        // Dictionaries added or removed while it waited.
        std::vector<wb::AddedDictionary> addedNow = wb::AddedDictionaries();
        const bool listsChanged = NamesOf(addedNow) != NamesOf(added);
        if (listsChanged) {
            added = std::move(addedNow);
            lookup.setSources(sourcesOf(added));
            window.listsChanged();
        }
        if (dropped || listsChanged) {
            startIndexing();
            dropped = false;
            answerFully();
        }
        window.present(CurrentSelection());
        PlaceNearPointer(window);
    };
    // Queued: the caller is answered at once, before the selection is read.
    QObject::connect(&service, &wb::QuickService::presentAsked, &window, present,
                     Qt::QueuedConnection);
    // Under Wayland the selection reaches the program only once its window has the focus.
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::selectionChanged, &window, [&] {
        if (window.wantsLateSelection())
            window.takeLateSelection(clipboard->text(QClipboard::Selection));
    });
    QObject::connect(clipboard, &QClipboard::dataChanged, &window, [&] {
        if (!window.wantsLateSelection()) return;
        if (clipboard->text(QClipboard::Selection).trimmed().isEmpty())
            window.takeLateSelection(clipboard->text(QClipboard::Clipboard));
    });
    // Closed, it gives back what it can while it waits.
    QObject::connect(&window, &wb::QuickWindow::hidden, &window, [&] {
        lookup.releaseMemory();
        ::malloc_trim(0);
        dropAfterWait.start();
    });
    // Where the desktop's portal offers global shortcuts, the waiting program has one of its
    // own: pressed, it does what a second start does, without a process to start.
    wb::GlobalShortcutPortal portal(QDBusConnection::sessionBus(), wb::LookUpShortcut());
    QObject::connect(&portal, &wb::GlobalShortcutPortal::activated, &window, present);
    QObject::connect(&portal, &wb::GlobalShortcutPortal::failed, &window, [](const QString& why) {
        std::fprintf(stderr, "woerterbuch-quick: no global shortcut from the portal: %s\n",
                     why.toLocal8Bit().constData());
    });
    present(token);
    answerFully();
    if (resident) portal.start();
    return app.exec();
}
