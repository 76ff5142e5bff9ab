// Times woerterbuch-quick on the real list, as a user meets it:
//   woerterbuch-quick-bench keys LIST[:LIST...] [WORD...]
//     types each word letter by letter into the window searching each list (each list's index
//     saved and mapped first, one set of base forms loaded for all) and prints the time from
//     each key to its rows repainted;
//   woerterbuch-quick-bench start PROGRAM [RUNS]
//     on the X server of DISPLAY (a window manager running, a selection held), the time from
//     starting PROGRAM to its window on screen, once from a cold start (no program running)
//     and once with the program waiting from an earlier start, and again once it has dropped
//     its searches; and the memory of the waiting program (/proc/PID/smaps_rollup: what is
//     resident, Rss, split into anonymous and file-backed pages; its proportional share, Pss,
//     with the pages it shares with other programs divided among them; what it holds alone).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base_forms.h"
#include "quick_window.h"
#include "shared_base_forms.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void PrintSummary(const char* what, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
    std::printf("%-44s n=%3zu  median %7.2f ms  p90 %7.2f ms  max %7.2f ms\n", what, ms.size(),
                at(0.5), at(0.9), ms.back());
}

int Keys(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList lists = QString::fromLocal8Bit(argv[2]).split(QLatin1Char(':'));
    QTemporaryDir scratch;
    wb::SharedBaseForms forms([] { return wb::LoadBaseForms(WB_DEFAULT_IMPORT_SOURCE); });
    const wb::ForgivingSearch::FormsLoader sharedForms = [&forms] { return forms.get(); };
    std::vector<wb::QuickSource> sources;
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const std::string list = QFile::encodeName(lists[i]).toStdString();
        const std::string saved =
            QDir(scratch.path()).filePath(QStringLiteral("search-index-%1").arg(i)).toStdString();
        {
            // Saved once, as the desktop search or an earlier start leaves it.
            wb::ForgivingSearch first(
                list, [] { return std::make_unique<wb::BaseForms>(""); }, saved);
            first.prepare();
        }
        // Named by its folder, as the added dictionaries are.
        const QString name = QFileInfo(lists[i]).dir().dirName();
        sources.push_back({name,
                           [list, saved, &sharedForms] {
                               return std::make_unique<wb::ForgivingSearch>(list, sharedForms,
                                                                            saved);
                           },
                           lists.size() > 1 ? name : QString()});
    }
    wb::QuickLookup lookup(std::move(sources));
    lookup.prepare();
    wb::QuickWindow window(lookup);
    window.present(QString());
    QApplication::processEvents();

    QStringList words;
    for (int i = 3; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
    if (words.isEmpty())
        words = {QStringLiteral("Haus"),    QStringLiteral("Schmetterlnig"),
                 QStringLiteral("Strasse"), QStringLiteral("went"),
                 QStringLiteral("Hauses"),  QStringLiteral("Fenster"),
                 QStringLiteral("recieve"), QStringLiteral("Zwerchfell"),
                 QStringLiteral("e"),       QStringLiteral("guten Morgen")};
    std::vector<double> all;
    std::vector<double> searchOnly;
    for (const QString& word : words) {
        window.queryField()->clear();
        QApplication::processEvents();
        for (const QChar c : word) {
            const auto start = Clock::now();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(window.queryField(), &press);
            window.repaint();  // paints the rows now, not at the next turn of the event loop
            all.push_back(Ms(Clock::now() - start));
            searchOnly.push_back(window.lastAnswerMicroseconds() / 1000.0);
        }
        std::printf("  %-16s %2d rows\n", word.toUtf8().constData(), window.model().rowCount());
    }
    PrintSummary("each key to its rows repainted", all);
    PrintSummary("  of which the search and the rows' model", searchOnly);
    return 0;
}

// The top-level client window named "Look up a word" that is mapped, or 0.
xcb_window_t FindShown(xcb_connection_t* c, xcb_window_t root) {
    std::vector<xcb_window_t> pending{root};
    while (!pending.empty()) {
        const xcb_window_t w = pending.back();
        pending.pop_back();
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t child = children[i];
            auto* name = xcb_get_property_reply(
                c, xcb_get_property(c, 0, child, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64), nullptr);
            bool named = false;
            if (name) {
                const std::string value(
                    static_cast<const char*>(xcb_get_property_value(name)),
                    static_cast<std::size_t>(xcb_get_property_value_length(name)));
                named = value == "Look up a word" || value == "Wort nachschlagen";
                free(name);
            }
            if (named) {
                auto* attributes = xcb_get_window_attributes_reply(
                    c, xcb_get_window_attributes(c, child), nullptr);
                const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                free(attributes);
                if (viewable) {
                    free(tree);
                    return child;
                }
            } else {
                pending.push_back(child);
            }
        }
        free(tree);
    }
    return 0;
}

pid_t Spawn(const char* program) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Milliseconds from now to the window on screen, polled every half millisecond; nothing after
// ten seconds.
std::optional<double> TimeToShown(xcb_connection_t* c, xcb_window_t root, const char* program,
                                  pid_t& started) {
    const auto start = Clock::now();
    started = Spawn(program);
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (FindShown(c, root)) return Ms(Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return std::nullopt;
}

void WaitHidden(xcb_connection_t* c, xcb_window_t root) {
    (void)!std::system("xdotool key Escape");
    for (int i = 0; i < 2000 && FindShown(c, root); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A field of /proc/PID/smaps_rollup in kB (Rss, Pss, Anonymous, Private_Clean, ...), -1 when
// it cannot be read.
long RollupKb(pid_t pid, const char* field) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ')[0].toLong();
    return -1;
}

void PrintMemory(pid_t pid, const char* when) {
    const long rss = RollupKb(pid, "Rss");
    const long anonymous = RollupKb(pid, "Anonymous");
    std::printf(
        "the waiting program's memory %s:\n"
        "  Rss %.1f MB (anonymous %.1f MB, file-backed and shared %.1f MB), Pss %.1f MB "
        "(anonymous %.1f MB, file %.1f MB), private %.1f MB\n",
        when, rss / 1024.0, anonymous / 1024.0, (rss - anonymous) / 1024.0,
        RollupKb(pid, "Pss") / 1024.0, RollupKb(pid, "Pss_Anon") / 1024.0,
        RollupKb(pid, "Pss_File") / 1024.0,
        (RollupKb(pid, "Private_Clean") + RollupKb(pid, "Private_Dirty")) / 1024.0);
}

int Start(int argc, char** argv) {
    const char* program = argv[2];
    const int runs = argc > 3 ? std::atoi(argv[3]) : 10;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("woerterbuch-quick-bench: no X server at DISPLAY\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<double> cold;
    std::vector<double> resident;
    for (int i = 0; i < runs; ++i) {
        pid_t pid = 0;
        if (auto ms = TimeToShown(c, root, program, pid)) cold.push_back(*ms);
        WaitHidden(c, root);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    pid_t waiting = 0;
    if (!TimeToShown(c, root, program, waiting)) return 1;
    WaitHidden(c, root);
    for (int i = 0; i < runs; ++i) {
        pid_t second = 0;
        if (auto ms = TimeToShown(c, root, program, second)) resident.push_back(*ms);
        waitpid(second, nullptr, 0);
        WaitHidden(c, root);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    PrintSummary("start to window shown, cold start", cold);
    PrintSummary("start to window shown, program waiting", resident);
    PrintMemory(waiting, "2 s after closing");
    // WOERTERBUCH_QUICK_DROP_AFTER seconds after closing (5 by default), it drops its searches.
    const char* dropAfter = std::getenv("WOERTERBUCH_QUICK_DROP_AFTER");
    const int dropSeconds = dropAfter ? std::atoi(dropAfter) : 5;
    std::this_thread::sleep_for(std::chrono::seconds(std::max(dropSeconds, 2)));
    PrintMemory(waiting, "once its searches are dropped");
    std::vector<double> afterDrop;
    for (int i = 0; i < runs; ++i) {
        pid_t second = 0;
        if (auto ms = TimeToShown(c, root, program, second)) afterDrop.push_back(*ms);
        waitpid(second, nullptr, 0);
        WaitHidden(c, root);
        std::this_thread::sleep_for(std::chrono::seconds(dropSeconds + 1));
    }
    PrintSummary("start to window shown, searches dropped", afterDrop);
    kill(waiting, SIGTERM);
    waitpid(waiting, nullptr, 0);
    xcb_disconnect(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "keys") == 0) return Keys(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "start") == 0) return Start(argc, argv);
    std::fputs(
        "Usage: woerterbuch-quick-bench keys LIST[:LIST...] [WORD...]\n"
        "       woerterbuch-quick-bench start PROGRAM [RUNS]\n",
        stderr);
    return 2;
}
