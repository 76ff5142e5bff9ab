#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>

#include "import_failure.h"
#include "retry_on_interrupt.h"
#include "unnamed_files.h"

namespace wb {

namespace {
constexpr const char* kTemporaryStem = "/.woerterbuch-import.";
constexpr int kCleanupSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int kNameAttempts = 100;
constexpr std::size_t kSuffixLength = 6;
// A temporary file is written, flushed and renamed within seconds; one untouched for a minute
// was left by an import that was killed.
constexpr std::time_t kLeftoverAgeSeconds = 60;
constexpr std::string_view kSuffixLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The named temporary file, for the signal handler to remove when the import is cut short.
char pathToRemoveOnSignal[4096];
volatile std::sig_atomic_t pathToRemoveOnSignalSet = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (pathToRemoveOnSignalSet) ::unlink(pathToRemoveOnSignal);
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

void RememberForSignals(const std::string& path) {
    std::memcpy(pathToRemoveOnSignal, path.c_str(), path.size() + 1);
    pathToRemoveOnSignalSet = 1;
}

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    std::string suffix(kSuffixLength, 'x');
    for (char& c : suffix) c = kSuffixLetters[generator() % kSuffixLetters.size()];
    return suffix;
}

// A name this importer gives its temporary files: the stem and six letters or digits, as
// RandomSuffix and mkostemp make them.
bool IsTemporaryName(std::string_view name) {
    constexpr std::string_view stem = std::string_view(kTemporaryStem).substr(1);
    if (!name.starts_with(stem) || name.size() != stem.size() + kSuffixLength) return false;
    return name.substr(stem.size()).find_first_not_of(kSuffixLetters) == std::string_view::npos;
}

// Removes the temporary files of imports that were killed before they renamed them: files of
// this user, named as ours, untouched for a minute. A younger one may be another import's at
// work.
void RemoveLeftovers(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat status {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
            now - status.st_mtime < kLeftoverAgeSeconds)
            continue;
        ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}
}  // namespace

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

AtomicFile::AtomicFile(const std::string& target, Way way)
    : target_(target), folder_(FolderOf(target)) {
    if (folder_.size() + std::strlen(kTemporaryStem) + 6 >= sizeof(pathToRemoveOnSignal))
        throw ImportFailure(ImportFailure::kFailed, "the path of " + target + " is too long");
    RemoveLeftovers(folder_);
    open(way);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    forgetTemporaryName();
}

void AtomicFile::forgetTemporaryName() {
    if (temporaryPath_.empty()) return;
    SignalsBlocked blocked;
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    pathToRemoveOnSignalSet = 0;
}

void AtomicFile::open(Way way) {
    if (way == Way::UnnamedWherePossible) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            unnamed_ = true;
            return;
        }
        if (!LacksUnnamedFiles(errno))
            FailWithError("cannot create a temporary file in " + folder_, errno);
    }
    std::string path = folder_ + kTemporaryStem + "XXXXXX";
    SignalsBlocked blocked;
    fd_ = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd_ < 0) FailWithError("cannot create a temporary file in " + folder_, errno);
    temporaryPath_ = path;
    RememberForSignals(temporaryPath_);
}

void AtomicFile::write(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd_, data, size); });
        if (written < 0) FailWithError("cannot write " + target_, errno);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void AtomicFile::failExisting() const {
    throw ImportFailure(ImportFailure::kUsageError, target_ + " exists; use --force to replace it");
}

void AtomicFile::linkUnnamed(bool replace) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const auto linkTo = [&](const std::string& name) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        // Without /proc, the descriptor itself can be linked where the process may.
        if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0 &&
            ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        return errno;
    };
    if (!replace) {
        // A link never replaces: an existing target stays as it is.
        const int error = linkTo(target_);
        if (error == EEXIST) failExisting();
        if (error != 0) FailWithError("cannot create " + target_, error);
        return;
    }
    SignalsBlocked blocked;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = folder_ + kTemporaryStem + RandomSuffix();
        const int error = linkTo(name);
        if (error == EEXIST) continue;
        if (error != 0) FailWithError("cannot create " + name, error);
        temporaryPath_ = name;
        RememberForSignals(temporaryPath_);
        renameNamed(true);
        return;
    }
    FailWithError("cannot create a temporary name in " + folder_, EEXIST);
}

void AtomicFile::renameNamed(bool replace) {
    SignalsBlocked blocked;
    if (replace) {
        if (::rename(temporaryPath_.c_str(), target_.c_str()) != 0)
            FailWithError("cannot rename " + temporaryPath_ + " to " + target_, errno);
    } else if (::renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, target_.c_str(),
                           RENAME_NOREPLACE) != 0) {
        int error = errno;
        // A file system that cannot rename without replacing: a hard link refuses just as well.
        if ((error == EINVAL || error == ENOSYS) &&
            ::link(temporaryPath_.c_str(), target_.c_str()) == 0)
            error = 0;
        if (error == EEXIST) failExisting();
        if (error != 0) FailWithError("cannot rename " + temporaryPath_ + " to " + target_, error);
        ::unlink(temporaryPath_.c_str());
    }
    temporaryPath_.clear();
    pathToRemoveOnSignalSet = 0;
}

const struct stat& AtomicFile::seal() {
    if (sealed_) return written_;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0666 & ~mask) != 0)
        FailWithError("cannot set the permissions of " + target_, errno);
    if (::fsync(fd_) != 0) FailWithError("cannot write " + target_, errno);
    if (::fstat(fd_, &written_) != 0) FailWithError("cannot read the status of " + target_, errno);
    sealed_ = true;
    return written_;
}

void AtomicFile::commit(bool replace) {
    seal();
    if (unnamed_) linkUnnamed(replace);
    else renameNamed(replace);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) FailWithError("cannot write " + target_, errno);

    // Makes the new name durable; the word list is in place already, so this is best effort.
    const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

void InstallCleanupHandlers() {
    for (const int signal : kCleanupSignals) {
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndDie;
        sigemptyset(&action.sa_mask);
        // Keep a signal the caller chose to ignore ignored (nohup, background jobs).
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace wb
