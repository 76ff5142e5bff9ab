// Wall times of the Search button's handler on a real word list, offscreen:
//   woerterbuch-ui-bench WORD_LIST [RUNS]
// WORD_LIST is any word-list file (build/bin/woerterbuch-import writes one); it is searched
// through a link named woerter.txt in a temporary folder, as the handler reads that name from
// the current directory. Prints, for a query with about a hundred results and one that matches
// every line holding "|": the handler alone and the handler with the repaint that follows;
// then the resident memory of the program after each of several searches for "e" into one
// window, as the result list only grows; then what showing each line on its own costs,
// against the batched appending, on the same lines.

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "application.h"
#include "result_list_appender.h"
#include "search.h"
#include "url_opener.h"
#include "wb_m.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class NoLinks final : public wb::UrlOpener {
public:
    void open(const QUrl&) override {}
};

struct Figures {
    std::vector<double> handler;
    std::vector<double> withPaint;
    int lines = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One fresh, shown window per run, so that every run starts from an empty result list.
Figures TimeSearch(wb::TApplication& application, const QString& query, int runs) {
    Figures figures;
    NoLinks links;
    for (int run = 0; run < runs; ++run) {
        auto form = std::make_unique<wb::TForm1>(application, links);
        form->show();
        QCoreApplication::processEvents();
        form->controls().ed_query->setText(query);

        const Clock::time_point start = Clock::now();
        form->Button1Click();
        figures.handler.push_back(MillisecondsSince(start));
        form->controls().Memo1->viewport()->repaint();
        QCoreApplication::processEvents();
        figures.withPaint.push_back(MillisecondsSince(start));
        figures.lines = static_cast<int>(form->controls().Memo1->lineCount());
    }
    return figures;
}

// Resident memory in MB, from the kernel's own count.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1.0e6;
}

// Searches of `query` one after another into one shown window, each with the repaint after
// it: the resident memory before and after each, and what each search added.
void ReportMemory(wb::TApplication& application, const QString& query, int searches) {
    NoLinks links;
    auto form = std::make_unique<wb::TForm1>(application, links);
    form->show();
    QCoreApplication::processEvents();
    form->controls().ed_query->setText(query);
    double before = ResidentMegabytes();
    std::printf("resident memory, searches of %s in one window: at start %.1f MB\n",
                ('"' + query.toStdString() + '"').c_str(), before);
    for (int search = 1; search <= searches; ++search) {
        const Clock::time_point start = Clock::now();
        form->Button1Click();
        form->controls().Memo1->viewport()->repaint();
        QCoreApplication::processEvents();
        const double ms = MillisecondsSince(start);
        const double after = ResidentMegabytes();
        std::printf("  search %d: %8.1f ms with repaint, %9.1f MB resident, %+8.1f MB\n", search,
                    ms, after, after - before);
        before = after;
    }
}

void Report(const char* what, const QString& query, const Figures& f) {
    std::printf(
        "%-28s query %-8s %7d lines  handler median %8.1f ms (min %8.1f, max %8.1f)  "
        "with repaint median %8.1f ms\n",
        what, ('"' + query.toStdString() + '"').c_str(), f.lines, Median(f.handler),
        *std::min_element(f.handler.begin(), f.handler.end()),
        *std::max_element(f.handler.begin(), f.handler.end()), Median(f.withPaint));
}

std::vector<wb::ResultLine> FirstResults(const std::string& query, std::size_t count) {
    class FirstLines final : public wb::ResultReceiver {
    public:
        explicit FirstLines(std::size_t count) : count_(count) {}
        Next matched(const wb::DictionaryEntry& found) override {
            lines.push_back(wb::ResultLineOf(found));
            return lines.size() < count_ ? Next::Continue : Next::Stop;
        }
        std::vector<wb::ResultLine> lines;

    private:
        std::size_t count_;
    } first(count);
    try {
        wb::SearchDictionary(query, wb::SearchOptions{}, first);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "search failed: %s\n", e.what());
        std::exit(2);
    }
    return std::move(first.lines);
}

// Both on a list configured like Memo1, shown at Memo1's size.
void CompareAppending(const std::vector<wb::ResultLine>& lines) {
    auto makeList = [] {
        auto list = std::make_unique<wb::ResultList>();
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->resize(329, 141);
        list->show();
        QCoreApplication::processEvents();
        return list;
    };

    auto single = makeList();
    Clock::time_point start = Clock::now();
    for (const wb::ResultLine& line : lines) {
        single->appendLine(line);
        single->linesAppended();
    }
    const double singleMs = MillisecondsSince(start);

    auto batched = makeList();
    start = Clock::now();
    wb::ResultListAppender appender(*batched);
    for (const wb::ResultLine& line : lines) appender.add(line);
    appender.finish();
    const double batchedMs = MillisecondsSince(start);

    if (single->toPlainText() != batched->toPlainText()) {
        std::fprintf(stderr, "batched and single appending disagree\n");
        std::exit(2);
    }
    const double n = static_cast<double>(lines.size());
    std::printf("each line shown on its own:   %zu lines in %8.1f ms = %6.2f us a line\n",
                lines.size(), singleMs, singleMs * 1000.0 / n);
    std::printf("batched (%zu lines a batch):  %zu lines in %8.1f ms = %6.2f us a line\n",
                wb::ResultListAppender::kDefaultBatchLines, lines.size(), batchedMs,
                batchedMs * 1000.0 / n);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: woerterbuch-ui-bench WORD_LIST [RUNS]\n");
        return 2;
    }
    // The application, like the program's, is handed no command line.
    wb::TApplication application(argv[0]);
    const QString list = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!QFileInfo(list).isFile()) {
        std::fprintf(stderr, "no word list at %s\n", qPrintable(list));
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::link(list, folder.filePath("woerter.txt")) ||
        !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "cannot set up a folder for the word list\n");
        return 2;
    }

    const QString hundred = QString::fromUtf8("K\u00e4se");
    const QString everything = QStringLiteral("|");
    std::printf("word list %s, %d runs each, platform %s\n", qPrintable(list), runs,
                qPrintable(QGuiApplication::platformName()));
    Report("about a hundred results:", hundred, TimeSearch(application, hundred, runs));
    Report("nearly every line:", everything, TimeSearch(application, everything, runs));
    ReportMemory(application, QStringLiteral("e"), 3);
    CompareAppending(FirstResults("|", 20000));
    return 0;
}
