#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace wb {

// Writes a new file at `target` so that it appears whole or not at all. The data goes into an
// unnamed file in the target's folder (O_TMPFILE), which is given its name only when it is
// complete: a crash, kill -9 or any signal before that leaves nothing behind. Where the file
// system has no unnamed files, a hidden temporary file ".woerterbuch-import.XXXXXX" takes its
// place, removed again on every way out that a process can catch (the signals of
// InstallCleanupHandlers included). Replacing a file needs a name for the new one just before
// the rename: a kill -9 in that moment, or with a named temporary file, leaves it behind,
// and the next AtomicFile in that folder removes such leftovers once they are a minute old.
class AtomicFile {
public:
    enum class Way { UnnamedWherePossible, NamedTemporary };

    explicit AtomicFile(const std::string& target, Way way = Way::UnnamedWherePossible);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // True while the data goes into an unnamed file.
    bool unnamed() const { return unnamed_; }

    void write(std::string_view bytes);

    // Gives the file the permissions a new file gets under the umask and flushes it to the
    // disk: the status it returns (device, inode, size, times of its data) is the one the
    // file has at `target` after commit. Nothing may be written after it.
    const struct stat& seal();

    // Seals the file unless that was done, and puts it at `target`. Without `replace`, an
    // existing target (a dangling link too) is left alone and ImportFailure with the usage
    // status says so.
    void commit(bool replace);

private:
    void open(Way way);
    void linkUnnamed(bool replace);
    void renameNamed(bool replace);
    [[noreturn]] void failExisting() const;
    void forgetTemporaryName();

    std::string target_;
    std::string folder_;
    std::string temporaryPath_;  // the named file, while it exists
    int fd_ = -1;
    bool unnamed_ = false;
    bool sealed_ = false;
    struct stat written_ {};
};

// The folder `path` is in: "." for a bare name.
std::string FolderOf(const std::string& path);

// Makes SIGHUP, SIGINT, SIGQUIT and SIGTERM remove a named temporary file before they end the
// process (signals the caller ignores stay ignored), and ignores SIGXFSZ, so that a file-size
// limit makes the write fail with EFBIG, which is reported, instead of killing the process.
void InstallCleanupHandlers();

}  // namespace wb
