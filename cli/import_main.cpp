// woerterbuch-import: turns Debian's German-English list into the word list woerter.txt.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "word_list_import.h"

namespace {

constexpr const char* kUsage =
    "Usage: woerterbuch-import [--force] [SOURCE] [TARGET]\n"
    "Turns Debian's German-English list (package trans-de-en: UTF-8 lines\n"
    "\"German :: English\", alternatives separated by \" | \") into a word list for\n"
    "woerterbuch-lookup: a line \"German|English\" for each pair of alternatives,\n"
    "the i-th German one with the i-th English one, in Windows-1252, each line\n"
    "ended by CR LF, in the order of SOURCE.\n"
    "  SOURCE   the list to read (default: /usr/share/trans/de-en)\n"
    "  TARGET   the word list to write (default: ./woerter.txt)\n"
    "  --force  replace TARGET when it exists; without it, TARGET is not touched\n"
    "  --help   print this help\n"
    "Skipped: comments (\"#\" first), blank lines, and with a warning lines\n"
    "without \" :: \" and the surplus alternatives of a side that has more than\n"
    "the other. Alternatives lose surrounding blanks; a pair of two empty ones is\n"
    "skipped, a pair with one empty side is kept. Turned into \"?\" and counted as\n"
    "replaced: characters Windows-1252 cannot hold, malformed UTF-8, \"|\" in a\n"
    "German alternative (in an English one it stays), CR and Ctrl-Z.\n"
    "TARGET is written to a temporary file in its folder, flushed to the disk and\n"
    "renamed into place: a failed import leaves neither a partial word list nor\n"
    "the temporary file behind.\n"
    "Exit status: 0 on success, 1 when the import failed, 2 on a usage error or\n"
    "when TARGET exists and --force is not given.\n";

constexpr const char* kDefaultSource = "/usr/share/trans/de-en";
constexpr const char* kDefaultTarget = "./woerter.txt";
constexpr std::size_t kBufferSize = 1 << 20;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

struct Arguments {
    bool force = false;
    bool help = false;
    std::string source = kDefaultSource;
    std::string target = kDefaultTarget;
};

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    int operands = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--") optionsEnded = true;
            else if (argument == "--force") arguments.force = true;
            else if (argument == "--help") arguments.help = true;
            else return false;
            continue;
        }
        if (argument.empty()) return false;
        if (operands == 0) arguments.source = argument;
        else if (operands == 1) arguments.target = argument;
        else return false;
        ++operands;
    }
    return true;
}

// The temporary file, for the signal handler to remove when the import is cut short.
char gTempPath[4096];
volatile std::sig_atomic_t gTempPathSet = 0;
constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

extern "C" void RemoveTempAndDie(int signal) {
    if (gTempPathSet) ::unlink(gTempPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Blocks the cleanup signals while alive, so that creating, renaming and forgetting the
// temporary file cannot be torn apart by them.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kCleanupSignals) sigaddset(&set, signal);
        sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

struct Failure {
    int status;
    std::string message;
};

[[noreturn]] void Fail(const std::string& what, int error) {
    throw Failure{kFailed, what + ": " + std::strerror(error)};
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write " + path, errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The temporary file in the target's folder; removed on destruction unless committed.
class TempFile {
public:
    explicit TempFile(const std::string& target) : folder_(FolderOf(target)) {
        std::string path = folder_ + "/.woerterbuch-import.XXXXXX";
        if (path.size() >= sizeof(gTempPath))
            throw Failure{kFailed, "the path of " + target + " is too long"};
        SignalsBlocked blocked;
        std::memcpy(gTempPath, path.c_str(), path.size() + 1);
        fd_ = ::mkstemp(gTempPath);
        if (fd_ < 0) Fail("cannot create a temporary file in " + folder_, errno);
        path_ = gTempPath;
        gTempPathSet = 1;
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) {
            SignalsBlocked blocked;
            ::unlink(path_.c_str());
            gTempPathSet = 0;
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Gives the file the permissions a new file would get, flushes it to the disk, and
    // renames it into place; without `replace`, an existing target is left alone.
    void commit(const std::string& target, bool replace) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd_, 0666 & ~mask) != 0) Fail("cannot set the permissions of " + path_, errno);
        if (::fsync(fd_) != 0) Fail("cannot write " + path_, errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail("cannot write " + path_, errno);

        SignalsBlocked blocked;
        if (replace) {
            if (::rename(path_.c_str(), target.c_str()) != 0)
                Fail("cannot rename " + path_ + " to " + target, errno);
        } else {
            renameNoReplace(target);
        }
        path_.clear();
        gTempPathSet = 0;
        syncFolder();
    }

private:
    void renameNoReplace(const std::string& target) {
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return;
        if (errno != EINVAL && errno != ENOSYS) throwRenameFailure(target, errno);
        // The file system cannot rename without replacing: a hard link refuses just as well.
        if (::link(path_.c_str(), target.c_str()) != 0) throwRenameFailure(target, errno);
        ::unlink(path_.c_str());
    }

    [[noreturn]] void throwRenameFailure(const std::string& target, int error) {
        if (error == EEXIST)
            throw Failure{kUsageError, target + " exists; use --force to replace it"};
        Fail("cannot rename " + path_ + " to " + target, error);
    }

    // Makes the rename itself durable; the word list is in place already, so this is best effort.
    void syncFolder() const {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    std::string folder_;
    std::string path_;
    int fd_ = -1;
};

class SourceFile {
public:
    explicit SourceFile(const std::string& path) : path_(path) {
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) Fail("cannot open " + path, errno);
    }
    ~SourceFile() { ::close(fd_); }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // The number of bytes read, 0 at the end.
    std::size_t read(char* buffer, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) Fail("cannot read " + path_, errno);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
};

const char* Plural(std::size_t count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

wb::ImportCounts Import(const Arguments& arguments) {
    if (!arguments.force) {
        struct stat status {};
        if (::lstat(arguments.target.c_str(), &status) == 0)
            throw Failure{kUsageError,
                          arguments.target + " exists; use --force to replace it"};
    }
    SourceFile source(arguments.source);
    TempFile temp(arguments.target);

    wb::WordListConverter converter;
    const auto input = std::make_unique<char[]>(kBufferSize);
    wb::Text output;
    output.reserve(kBufferSize + kBufferSize / 2);
    for (;;) {
        const std::size_t got = source.read(input.get(), kBufferSize);
        if (got == 0) break;
        converter.feed(std::string_view(input.get(), got), output);
        if (output.size() >= kBufferSize) {
            WriteAll(temp.fd(), output.data(), output.size(), temp.path());
            output.clear();
        }
    }
    converter.finish(output);
    WriteAll(temp.fd(), output.data(), output.size(), temp.path());
    temp.commit(arguments.target, arguments.force);
    return converter.counts();
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (const int signal : kCleanupSignals) {
        struct sigaction action {};
        action.sa_handler = RemoveTempAndDie;
        sigemptyset(&action.sa_mask);
        // Keep a signal the caller chose to ignore ignored (nohup, background jobs).
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }

    wb::ImportCounts counts;
    try {
        counts = Import(arguments);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "woerterbuch-import: %s\n", failure.message.c_str());
        return failure.status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "woerterbuch-import: %s\n", error.what());
        return kFailed;
    }

    if (counts.linesWithoutSeparator > 0)
        std::fprintf(stderr,
                     "woerterbuch-import: %s: skipped %zu %s without \" :: \" (the first is "
                     "line %zu)\n",
                     arguments.source.c_str(), counts.linesWithoutSeparator,
                     Plural(counts.linesWithoutSeparator, "line", "lines"),
                     counts.firstLineWithoutSeparator);
    if (counts.linesWithUnequalCounts > 0)
        std::fprintf(stderr,
                     "woerterbuch-import: %s: %zu %s with different numbers of German and "
                     "English alternatives, the surplus ones skipped (the first is line %zu)\n",
                     arguments.source.c_str(), counts.linesWithUnequalCounts,
                     Plural(counts.linesWithUnequalCounts, "line", "lines"),
                     counts.firstLineWithUnequalCounts);
    std::printf("%zu %s written, %zu %s replaced\n", counts.linesWritten,
                Plural(counts.linesWritten, "line", "lines"), counts.charactersReplaced,
                Plural(counts.charactersReplaced, "character", "characters"));
    return std::fflush(stdout) == 0 ? 0 : kFailed;
}
