// Latency of the search provider through D-Bus, from the call to its answer, as GNOME Shell and
// KRunner see it; every call reads the word list afresh. Run by bench/search_provider_bench.sh,
// which starts a session bus and a provider on the imported word list:
//   woerterbuch-search-provider-bench [RUNS] WORD...
//   woerterbuch-search-provider-bench --first-use WORD   (see bench/first_use_bench.sh)
//   woerterbuch-search-provider-bench --first-use-krunner WORD   (the same as KRunner asks)
// Prints, per word and call: the number of matches handed out, the median, the 90th
// percentile and the fastest of RUNS timed calls, after three untimed ones; "+ GetResultMetas"
// times a key typed in GNOME Shell, the result set and then the metas of its results.
// GetSubsearchResultSet narrows the word from the word without its last letter, asked for untimed
// before each call. Then the provider's resident memory, started afresh, after a query of one
// letter and after the last word. Before all that, the first calls after D-Bus activation are timed
// twice: once while the index is built, once with the index the first start saved.

#include <signal.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString kBusName = QStringLiteral("example.offline_woerterbuch.woerterbuch.SearchProvider");
const QString kObjectPath =
    QStringLiteral("/example/offline_woerterbuch/woerterbuch/SearchProvider");
constexpr int kWarmUpCalls = 3;

struct Figures {
    double median;
    double p90;
    double fastest;
    int results;
};

// The texts of KRunner's matches, in their order.
QStringList MatchTexts(const QDBusArgument& array) {
    QStringList texts;
    array.beginArray();
    while (!array.atEnd()) {
        array.beginStructure();
        QString id, text, icon;
        int type;
        double relevance;
        QVariantMap properties;
        array >> id >> text >> icon >> type >> relevance >> properties;
        array.endStructure();
        texts.append(text);
    }
    array.endArray();
    return texts;
}

int ResultCount(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "search_provider_bench: %s\n", qPrintable(reply.errorMessage()));
        std::exit(1);
    }
    const QVariant answer = reply.arguments().value(0);
    if (answer.canConvert<QDBusArgument>())
        return static_cast<int>(MatchTexts(answer.value<QDBusArgument>()).size());
    return static_cast<int>(answer.toStringList().size());
}

Figures Time(const QDBusMessage& call, int runs, const QDBusMessage* before = nullptr) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    int results = 0;
    for (int i = 0; i < kWarmUpCalls; ++i) {
        if (before) ResultCount(bus.call(*before));
        results = ResultCount(bus.call(call));
    }
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before) ResultCount(bus.call(*before));
        const auto start = Clock::now();
        const QDBusMessage reply = bus.call(call);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        results = ResultCount(reply);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.front(),
            results};
}

// A key typed in GNOME Shell's overview: the result set, then the metas of the results in it,
// which the Shell asks for before it shows them.
Figures TimeKeystroke(const QDBusMessage& initial, int runs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto once = [&] {
        const QDBusMessage answer = bus.call(initial);
        const int results = ResultCount(answer);
        QDBusMessage metas = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
            QStringLiteral("GetResultMetas"));
        metas << answer.arguments().value(0).toStringList();
        const QDBusMessage reply = bus.call(metas);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "search_provider_bench: %s\n", qPrintable(reply.errorMessage()));
            std::exit(1);
        }
        return results;
    };
    int results = 0;
    for (int i = 0; i < kWarmUpCalls; ++i) results = once();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        results = once();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.front(),
            results};
}

// A figure of the provider's resident memory from /proc, in MiB: VmRSS (all), RssAnon (its
// own memory), RssFile (pages of mapped files, the saved index among them, which the
// system can take back at any time) or VmHWM (the most VmRSS was since the start: the pages
// of the saved indexes a search read, before the provider handed them back after it).
double ProviderResidentMiB(uint pid, const std::string& figure) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(figure + ":", 0) == 0)
            return std::stod(line.substr(figure.size() + 1)) / 1024.0;
    }
    std::fprintf(stderr, "search_provider_bench: no %s figure for process %u\n", figure.c_str(),
                 pid);
    std::exit(1);
}

uint ProviderPid() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"))
        << kBusName);
    return reply.arguments().value(0).toUInt();
}

// Ends the provider and waits for it to be gone, so that the next call starts it anew.
void StopTheProvider() {
    const uint pid = ProviderPid();
    if (pid == 0 || ::kill(static_cast<pid_t>(pid), SIGTERM) != 0) return;
    for (int i = 0; i < 100 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i) QThread::msleep(50);
}

// The first call starts the provider through D-Bus; the index is built, or mapped from the
// file a start before saved, meanwhile. Until it is there, calls are answered line by line.
// As GNOME Shell asks (GetInitialResultSet) or as KRunner does (Match).
void TimeTheFirstCalls(const QString& word, const char* how, bool asKRunner = false) {
    QDBusMessage call =
        asKRunner ? QDBusMessage::createMethodCall(kBusName, kObjectPath,
                                                   QStringLiteral("org.kde.krunner1"),
                                                   QStringLiteral("Match"))
                  : QDBusMessage::createMethodCall(
                        kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
                        QStringLiteral("GetInitialResultSet"));
    if (asKRunner) call << word;
    else call << QStringList{word};
    const auto start = Clock::now();
    const int results = ResultCount(QDBusConnection::sessionBus().call(call));
    std::printf("first %s call %s, with D-Bus activation (%s): %.1f ms, %d results\n",
                asKRunner ? "KRunner" : "GNOME Shell", how, qPrintable(word),
                std::chrono::duration<double, std::milli>(Clock::now() - start).count(), results);
    const auto waited = Clock::now();
    int calls = 0;
    double slowest = 0;
    while (std::chrono::duration<double>(Clock::now() - waited).count() < 30) {
        const auto one = Clock::now();
        ResultCount(QDBusConnection::sessionBus().call(call));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - one).count();
        ++calls;
        slowest = std::max(slowest, ms);
        if (ms < 5) break;
    }
    std::printf("  calls until one took under 5 ms: %d in %.0f ms (slowest %.1f ms)\n", calls,
                std::chrono::duration<double, std::milli>(Clock::now() - waited).count(), slowest);
}

// --first-use: one GNOME Shell query as a new user's first, which starts the provider through
// D-Bus, and with it the import of the list and the building of its index. Prints the time to
// the answer, the number of results and the first of them as the overview shows it.
int TimeTheFirstUse(const QString& word) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
        QStringLiteral("GetInitialResultSet"));
    call << QStringList{word};
    const auto start = Clock::now();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 120 * 1000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const QStringList ids = reply.arguments().value(0).toStringList();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "search_provider_bench: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    QString first;
    if (!ids.isEmpty()) {
        QDBusMessage metas = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
            QStringLiteral("GetResultMetas"));
        metas << QStringList{ids.front()};
        const QDBusArgument array =
            QDBusConnection::sessionBus().call(metas).arguments().value(0).value<QDBusArgument>();
        array.beginArray();
        if (!array.atEnd()) {
            QVariantMap meta;
            array >> meta;
            first = meta.value(QStringLiteral("name")).toString() + QStringLiteral(" (") +
                    meta.value(QStringLiteral("description")).toString() + QLatin1Char(')');
        }
        array.endArray();
    }
    std::printf("%.1f ms, %lld results, first: %s\n", ms, static_cast<long long>(ids.size()),
                qPrintable(first));
    return 0;
}

// --first-use-krunner: the same as KRunner asks it (Match), with the text of the first match.
int TimeTheFirstUseAsKRunner(const QString& word) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kBusName, kObjectPath, QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"));
    call << word;
    const auto start = Clock::now();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 120 * 1000);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "search_provider_bench: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    const QStringList texts = MatchTexts(reply.arguments().value(0).value<QDBusArgument>());
    std::printf("%.1f ms, %lld results, first: %s\n", ms, static_cast<long long>(texts.size()),
                qPrintable(texts.value(0)));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.front() == QStringLiteral("--first-use"))
        return TimeTheFirstUse(arguments.back());
    if (arguments.size() == 2 && arguments.front() == QStringLiteral("--first-use-krunner"))
        return TimeTheFirstUseAsKRunner(arguments.back());
    int runs = 50;
    if (!arguments.isEmpty() && arguments.front().toInt() > 0) runs = arguments.takeFirst().toInt();
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: woerterbuch-search-provider-bench [RUNS] WORD...\n");
        return 2;
    }
    // The first start builds the index and saves it; the second maps the saved one.
    TimeTheFirstCalls(arguments.front(), "without a saved index");
    StopTheProvider();
    TimeTheFirstCalls(arguments.front(), "with the index saved by the first start");
    StopTheProvider();
    TimeTheFirstCalls(arguments.front(), "with the saved index", true);
    StopTheProvider();
    // The saved index gone, as after the cache was cleaned.
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.isEmpty()) std::remove((cache + "/woerterbuch/search-index").constData());
    TimeTheFirstCalls(arguments.front(), "without a saved index", true);
    std::printf("%-22s %-20s %8s %10s %10s %10s\n", "call", "word", "results", "median ms",
                "p90 ms", "fastest ms");
    for (const QString& word : arguments) {
        QDBusMessage gnome = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
            QStringLiteral("GetInitialResultSet"));
        gnome << QStringList{word};
        QDBusMessage krunner = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"));
        krunner << word;
        QDBusMessage shorter = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
            QStringLiteral("GetInitialResultSet"));
        shorter << QStringList{word.chopped(1)};
        QDBusMessage narrowed = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
            QStringLiteral("GetSubsearchResultSet"));
        narrowed << QStringList{} << QStringList{word};
        const auto print = [&](const char* name, const Figures& figures) {
            std::printf("%-22s %-20s %8d %10.2f %10.2f %10.2f\n", name, qPrintable(word),
                        figures.results, figures.median, figures.p90, figures.fastest);
        };
        print("GetInitialResultSet", Time(gnome, runs));
        print("  + GetResultMetas", TimeKeystroke(gnome, runs));
        print("Match", Time(krunner, runs));
        if (word.size() > 1) print("GetSubsearchResultSet", Time(narrowed, runs, &shorter));
    }

    // What the provider holds after a query of one letter, which matches most of the list,
    // as the first query of a fresh start (with the saved index), and after the next one.
    StopTheProvider();
    std::printf("\n%-34s %12s %12s %12s %12s\n", "provider memory after", "VmHWM MiB", "VmRSS MiB",
                "RssAnon MiB", "RssFile MiB");
    for (const QString& word : {QStringLiteral("e"), arguments.back()}) {
        QDBusMessage gnome = QDBusMessage::createMethodCall(
            kBusName, kObjectPath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
            QStringLiteral("GetInitialResultSet"));
        gnome << QStringList{word};
        ResultCount(QDBusConnection::sessionBus().call(gnome));
        // Past the pause after a call in which the provider hands freed memory back.
        QThread::msleep(1500);
        const uint pid = ProviderPid();
        std::printf("%-34s %12.1f %12.1f %12.1f %12.1f\n",
                    qPrintable(QStringLiteral("GetInitialResultSet ") + word),
                    ProviderResidentMiB(pid, "VmHWM"), ProviderResidentMiB(pid, "VmRSS"),
                    ProviderResidentMiB(pid, "RssAnon"), ProviderResidentMiB(pid, "RssFile"));
    }
    return 0;
}
