// woerterbuch-lookup: the window's search for terminals and scripts.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "added_dictionaries.h"
#include "cp1252.h"
#include "dictionary_file.h"
#include "line_ends.h"
#include "path_checks.h"
#include "program_manners.h"
#include "retry_on_interrupt.h"
#include "search.h"
#include "suggestion_pass.h"
#include "word_list_location.h"

namespace {

constexpr const char* kUsage =
    "Usage: woerterbuch-lookup [-a|--ignore-accents] [-i|--ignore-case] [-w|--whole-words]\n"
    "                          [-f FILE|--file FILE|-d NAME|--dictionary NAME] [--raw]\n"
    "                          [--] QUERY\n"
    "       woerterbuch-lookup --dictionaries\n"
    "Searches a word list and prints every matching line as \"RightPart : LeftPart\".\n"
    "The list is FILE when given, else ./woerter.txt, else the list of the menu entry,\n"
    "$XDG_DATA_HOME/woerterbuch/woerter.txt (~/.local/share/woerterbuch/woerter.txt).\n"
    "  -a, --ignore-accents  fold accented letters to plain ones\n"
    "  -i, --ignore-case     ignore the case of A to Z\n"
    "  -w, --whole-words     the query must equal a whole field\n"
    "  -f, --file FILE       search the word list FILE\n"
    "  -d, --dictionary NAME search the dictionary NAME, added with\n"
    "                        woerterbuch-import --add NAME\n"
    "      --dictionaries    list the added dictionaries: name, lines, languages\n"
    "      --raw             take the query's bytes as they stand and print raw bytes\n"
    "                        (otherwise both are UTF-8, converted from and to Windows-1252)\n"
    "  -h, --help            print this help\n"
    "      --version         print the program's name and version\n"
    "When nothing is found and stderr is a terminal, up to five words of the list that\n"
    "were likely meant are named there (\"perhaps: Haus (-i), aus, ...\"): first one that\n"
    "differs only by case, accents, ß or an umlaut's spelling, with the options that\n"
    "find it, then those within one or two typing errors.\n"
    "Exit status: 0 when a line was found, 1 when none was, 2 on an error.\n";

constexpr const char* kProgram = "woerterbuch-lookup";
constexpr const char* kLocalWordList = "./woerter.txt";

struct BrokenPipe {};

// Collects output and writes it in large chunks; a closed pipe ends the program quietly.
class OutputBuffer {
public:
    void append(std::string_view bytes) {
        // An empty field may have no data pointer at all, which memcpy must not see.
        if (bytes.empty()) return;
        if (used_ + bytes.size() > sizeof(buffer_)) flush();
        if (bytes.size() > sizeof(buffer_)) {
            writeAll(bytes.data(), bytes.size());
            return;
        }
        std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void flush() {
        writeAll(buffer_, used_);
        used_ = 0;
    }

private:
    static void writeAll(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written =
                wb::RetryOnInterrupt([&] { return ::write(STDOUT_FILENO, data, size); });
            if (written < 0) {
                if (errno == EPIPE) throw BrokenPipe{};
                throw std::runtime_error(std::string("cannot write the output: ") +
                                         std::strerror(errno));
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    char buffer_[1 << 20];
    std::size_t used_ = 0;
};

// Writes each result line as a line of the output, converted to UTF-8 unless the output is raw,
// its fields straight into the output; finishing writes what is still held back. Once the
// reader of the output has gone, the search stops: the rest of the list need not be read.
class ResultPrinter final : public wb::ResultReceiver {
public:
    ResultPrinter(OutputBuffer& output, bool raw) : output_(output), raw_(raw) {}

    Next matched(const wb::DictionaryEntry& found) override {
        found_ = true;
        try {
            if (raw_) {
                output_.append(found.RightPart);
                output_.append(" : ");
                output_.append(found.LeftPart);
            } else {
                output_.append(wb::Cp1252ToUtf8(found.RightPart));
                output_.append(" : ");
                output_.append(wb::Cp1252ToUtf8(found.LeftPart));
            }
            output_.append("\n");
        } catch (const BrokenPipe&) {
            outputClosed_ = true;
            return Next::Stop;
        }
        return Next::Continue;
    }
    // Throws BrokenPipe when the reader of the output has gone only now.
    void finish() override {
        if (!outputClosed_) output_.flush();
    }

    bool found() const { return found_; }

private:
    OutputBuffer& output_;
    bool raw_;
    bool found_ = false;
    bool outputClosed_ = false;
};

struct Arguments {
    wb::SearchOptions options;
    bool raw = false;
    bool help = false;
    bool version = false;
    bool dictionaries = false;
    std::string query;
    std::optional<std::string> file;
    std::optional<std::string> dictionary;
};

// Fills `arguments`; on a usage error, returns what was wrong.
std::optional<std::string> ParseArguments(int argc, char** argv, Arguments& arguments) {
    bool haveQuery = false;
    bool optionsEnded = false;
    // The value of an option, `what` it names: the one attached to it, else the next argument.
    const auto takeValue = [&](int& i, std::string_view option,
                               std::optional<std::string_view> attached, std::string_view what,
                               std::optional<std::string>& value) -> std::optional<std::string> {
        if (!attached && i + 1 < argc) attached = argv[++i];
        if (!attached || attached->empty())
            return "option " + std::string(option) + " needs " + std::string(what);
        value = std::string(*attached);
        return std::nullopt;
    };
    const auto takeFile = [&](int& i, std::string_view option,
                              std::optional<std::string_view> attached) {
        return takeValue(i, option, attached, "a file name", arguments.file);
    };
    const auto takeDictionary = [&](int& i, std::string_view option,
                                    std::optional<std::string_view> attached) {
        return takeValue(i, option, attached, "the name of a dictionary", arguments.dictionary);
    };
    // The three search options and -h, by their short letter; false for any other letter.
    const auto takeSearchOption = [&](char letter) {
        switch (letter) {
            case 'a': arguments.options.RespectAccents = false; return true;
            case 'i': arguments.options.RespectCase = false; return true;
            case 'w': arguments.options.WholeWordsOnly = true; return true;
            case 'h': arguments.help = true; return true;
            default: return false;
        }
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--") {
                optionsEnded = true;
            } else if (argument == "--ignore-accents") {
                takeSearchOption('a');
            } else if (argument == "--ignore-case") {
                takeSearchOption('i');
            } else if (argument == "--whole-words") {
                takeSearchOption('w');
            } else if (argument == "--raw") {
                arguments.raw = true;
            } else if (argument == "--help") {
                arguments.help = true;
            } else if (argument == "--version") {
                arguments.version = true;
            } else if (argument == "--dictionaries") {
                arguments.dictionaries = true;
            } else if (argument == "--dictionary") {
                if (auto error = takeDictionary(i, argument, std::nullopt)) return error;
            } else if (argument.starts_with("--dictionary=")) {
                if (auto error = takeDictionary(i, "--dictionary", argument.substr(13)))
                    return error;
            } else if (argument == "--file") {
                if (auto error = takeFile(i, argument, std::nullopt)) return error;
            } else if (argument.starts_with("--file=")) {
                if (auto error = takeFile(i, "--file", argument.substr(7))) return error;
            } else if (argument[1] != '-') {
                for (std::size_t at = 1; at < argument.size(); ++at) {
                    const char flag = argument[at];
                    if (takeSearchOption(flag)) {
                        continue;
                    } else if (flag == 'f') {
                        // The rest of the cluster, or else the next argument, names the file.
                        std::optional<std::string_view> rest;
                        if (at + 1 < argument.size()) rest = argument.substr(at + 1);
                        if (auto error = takeFile(i, "-f", rest)) return error;
                        break;
                    } else if (flag == 'd') {
                        std::optional<std::string_view> rest;
                        if (at + 1 < argument.size()) rest = argument.substr(at + 1);
                        if (auto error = takeDictionary(i, "-d", rest)) return error;
                        break;
                    } else {
                        return "unknown option -" + std::string(1, flag);
                    }
                }
            } else {
                return "unknown option " + std::string(argument);
            }
            continue;
        }
        if (haveQuery)
            return "more than one query: \"" + arguments.query + "\" and \"" +
                   std::string(argument) + "\" (quote a query that holds blanks)";
        arguments.query = argument;
        haveQuery = true;
    }
    if (arguments.file && arguments.dictionary) return "a FILE or a dictionary NAME, not both";
    if (arguments.dictionaries && (haveQuery || arguments.file || arguments.dictionary))
        return "--dictionaries takes no query, FILE or NAME";
    if (!haveQuery && !arguments.help && !arguments.version && !arguments.dictionaries)
        return "no query given";
    return std::nullopt;
}

void ReportFileError(const std::string& path, const wb::Text& message) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), wb::Cp1252ToUtf8(message).c_str());
}

// The word list to search: the one given, else the one in the current directory, else the
// user's own list that the menu entry's launcher makes. Nothing, after naming every place
// looked at, when none is there.
std::optional<std::string> ChooseWordList(const Arguments& arguments) {
    if (arguments.file) return arguments.file;
    if (arguments.dictionary) {
        const wb::AddedDictionary places = wb::DictionaryPlaces(*arguments.dictionary);
        if (!places.wordList.empty() && !wb::IsMissing(places.wordList)) return places.wordList;
        std::fprintf(
            stderr,
            "%s: no dictionary %s is added; 'woerterbuch-lookup --dictionaries' lists "
            "those that are, 'woerterbuch-import --add %s' adds it\n",
            kProgram, arguments.dictionary->c_str(),
            wb::IsDictionaryName(*arguments.dictionary) ? arguments.dictionary->c_str() : "NAME");
        return std::nullopt;
    }
    // Something that stands there but cannot be read is reported, not passed over: only a list
    // that is not there at all lets the search go on to the next place.
    if (!wb::IsMissing(kLocalWordList)) return kLocalWordList;
    const std::string user = wb::UserWordListPath();
    if (!user.empty() && !wb::IsMissing(user)) return user;
    const wb::Text notFound = wb::DictionaryIoMessage(wb::kFileNotFound);
    ReportFileError(kLocalWordList, notFound);
    if (!user.empty()) ReportFileError(user, notFound);
    return std::nullopt;
}

// The number of lines of the word list at `path`, as the search reads them.
std::size_t CountLines(const std::string& path) {
    std::size_t lines = 0;
    wb::DictionaryFile file;
    file.open(path.c_str());
    while (!file.atEnd()) wb::ForEachLine(file.readLines(), [&](std::string_view) { ++lines; });
    file.close();
    return lines;
}

// --dictionaries: the added dictionaries, one a line: name, lines, languages.
int ListDictionaries(OutputBuffer& output) {
    const std::vector<wb::AddedDictionary> added = wb::AddedDictionaries();
    if (added.empty()) {
        std::fprintf(stderr,
                     "%s: no dictionary is added; 'woerterbuch-import --add NAME' adds one of "
                     "those 'woerterbuch-import --list' shows\n",
                     kProgram);
        return 1;
    }
    int status = 0;
    for (const wb::AddedDictionary& dictionary : added) {
        try {
            const std::size_t lines = CountLines(dictionary.wordList);
            char row[256];
            std::snprintf(row, sizeof row, "%-10s %8zu  ", dictionary.name.c_str(), lines);
            output.append(row);
            output.append(wb::LanguagesOf(dictionary.name).english);
            output.append("\n");
        } catch (const wb::DictionaryIoError& error) {
            output.flush();
            ReportFileError(dictionary.wordList, wb::DictionaryIoMessageWithCause(error.number()));
            status = 2;
        }
    }
    output.flush();
    return status;
}

constexpr std::size_t kSuggestions = 5;

// The words of the list a person most likely meant by a query that found nothing, as the user
// reads them, each with the options that find it where some do; none when the list cannot be
// read again.
std::string Suggestions(const wb::Text& query, const std::string& path,
                        const wb::SearchOptions& options, bool raw) {
    std::string named;
    for (const wb::Suggestion& suggestion :
         wb::SuggestFromList(path, query, options, kSuggestions)) {
        if (!named.empty()) named += ", ";
        named += raw ? suggestion.word : wb::Cp1252ToUtf8(suggestion.word);
        if (!suggestion.options.empty()) named += " (" + suggestion.options + ")";
    }
    return named;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    static OutputBuffer output;

    Arguments arguments;
    if (const auto error = ParseArguments(argc, argv, arguments)) {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error->c_str(),
                     wb::HelpHint(kProgram).c_str());
        return 2;
    }
    if (arguments.help || arguments.version) {
        try {
            output.append(arguments.help ? std::string(kUsage) : wb::VersionText(kProgram));
            output.flush();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
            return 2;
        } catch (const BrokenPipe&) {
        }
        return 0;
    }

    if (arguments.dictionaries) {
        try {
            return ListDictionaries(output);
        } catch (const BrokenPipe&) {
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
            return 2;
        }
    }
    const std::optional<wb::Text> query =
        arguments.raw ? arguments.query : wb::Utf8ToCp1252Exactly(arguments.query);
    if (!query) {
        std::fprintf(stderr,
                     "%s: the query holds a character that Windows-1252 cannot hold (or is not "
                     "UTF-8), so no line of a word list can match it\n",
                     kProgram);
        return 1;
    }
    const std::optional<std::string> path = ChooseWordList(arguments);
    if (!path) return 2;

    // The lines found before an error stay written.
    ResultPrinter printer(output, arguments.raw);
    try {
        wb::SearchDictionary(*query, arguments.options, printer, path->c_str());
    } catch (const BrokenPipe&) {
        return printer.found() ? 0 : 1;
    } catch (const wb::DictionaryIoError& error) {
        ReportFileError(*path, wb::DictionaryIoMessageWithCause(error.number()));
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: %s: not enough memory to hold a line of the word list\n",
                     kProgram, path->c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return 2;
    }
    if (printer.found()) return 0;
    // A hint for a person: a script reading stderr pays nothing for it.
    if (::isatty(STDERR_FILENO) == 0) return 1;
    const std::string perhaps = Suggestions(*query, *path, arguments.options, arguments.raw);
    if (!perhaps.empty())
        std::fprintf(stderr, "%s: nothing found for \"%s\"; perhaps: %s\n", kProgram,
                     arguments.query.c_str(), perhaps.c_str());
    return 1;
}
