// woerterbuch-lookup: the window's search for terminals and scripts.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cp1252.h"
#include "search.h"

namespace {

constexpr const char* kUsage =
    "Usage: woerterbuch-lookup [-a|--ignore-accents] [-i|--ignore-case] [-w|--whole-words]\n"
    "                          [--raw] [--] QUERY\n"
    "Searches woerter.txt in the current directory and prints every matching line\n"
    "as \"RightPart : LeftPart\".\n"
    "  -a, --ignore-accents  fold accented letters to plain ones\n"
    "  -i, --ignore-case     ignore the case of A to Z\n"
    "  -w, --whole-words     the query must equal a whole field\n"
    "      --raw             take the query's bytes as they stand and print raw bytes\n"
    "                        (otherwise both are UTF-8, converted from and to Windows-1252)\n"
    "Exit status: 0 when a line was found, 1 when none was, 2 on an error.\n";

struct BrokenPipe {};

// Collects output and writes it in large chunks; a closed pipe ends the program quietly.
class OutputBuffer {
public:
    ~OutputBuffer() = default;
    void append(std::string_view bytes) {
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
            const ssize_t written = ::write(STDOUT_FILENO, data, size);
            if (written < 0) {
                if (errno == EINTR) continue;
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

struct Arguments {
    wb::SearchOptions options;
    bool raw = false;
    bool help = false;
    std::string query;
};

// False on a usage error.
bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    bool haveQuery = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--") {
                optionsEnded = true;
            } else if (argument == "--ignore-accents") {
                arguments.options.RespectAccents = false;
            } else if (argument == "--ignore-case") {
                arguments.options.RespectCase = false;
            } else if (argument == "--whole-words") {
                arguments.options.WholeWordsOnly = true;
            } else if (argument == "--raw") {
                arguments.raw = true;
            } else if (argument == "--help") {
                arguments.help = true;
            } else if (argument[1] != '-') {
                for (const char flag : argument.substr(1)) {
                    if (flag == 'a') arguments.options.RespectAccents = false;
                    else if (flag == 'i') arguments.options.RespectCase = false;
                    else if (flag == 'w') arguments.options.WholeWordsOnly = true;
                    else return false;
                }
            } else {
                return false;
            }
            continue;
        }
        if (haveQuery) return false;
        arguments.query = argument;
        haveQuery = true;
    }
    return haveQuery || arguments.help;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::signal(SIGPIPE, SIG_IGN);

    const wb::Text query = arguments.raw ? arguments.query : wb::Utf8ToCp1252(arguments.query);
    static OutputBuffer output;
    bool found = false;
    try {
        try {
            wb::SearchDictionary(query, arguments.options, [&](const wb::ResultLine& line) {
                found = true;
                if (arguments.raw) output.append(line);
                else output.append(wb::Cp1252ToUtf8(line));
                output.append("\n");
            });
        } catch (...) {
            // The lines found before the error stay written.
            output.flush();
            throw;
        }
        output.flush();
    } catch (const BrokenPipe&) {
        return found ? 0 : 1;
    } catch (const wb::DictionaryIoError& error) {
        const std::string message = wb::Cp1252ToUtf8(error.message());
        std::fprintf(stderr, "woerterbuch-lookup: %s\n", message.c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "woerterbuch-lookup: %s\n", error.what());
        return 2;
    }
    return found ? 0 : 1;
}
