#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string_view>

#include "file_system.h"
#include "line_buffer.h"

namespace wb {

// 128 KiB: on the machines measured, reads of 256 KiB took six times as long per byte.
inline constexpr std::size_t kDefaultBlockSize = 128 * 1024;

// Reads the word list in large blocks and hands it on in runs of whole lines (LineBuffer).
// The file is held with a shared advisory lock while open and released on every way out.
// Writers need not heed that lock, so after every read the file is looked at again: when it
// has shrunk below what was read or its modification time has moved since the open, the read
// fails, as its bytes may be a mix of two versions. A file renamed over the open one is not a
// change of the open file, which is read to its end.
class DictionaryFile {
public:
    explicit DictionaryFile(FileSystem& files = HostFileSystem(),
                            std::size_t blockSize = kDefaultBlockSize);
    ~DictionaryFile();
    DictionaryFile(const DictionaryFile&) = delete;
    DictionaryFile& operator=(const DictionaryFile&) = delete;

    // Throws DictionaryIoError. A file that is not a regular file fails with kAccessDenied, one
    // that another program holds locked for writing with kSharingViolation.
    void open(const char* path);
    // True when no byte is left before the end or a Ctrl-Z; may read the next block.
    // Every call that reads throws DictionaryIoError kSharingViolation when the file was
    // changed.
    bool atEnd();
    // The next run of whole lines, each with its line end (the last line of the data may lack
    // one), so that a caller can search many lines at once; at least one line. The view stays
    // valid until the next call on this reader. Only to be called when atEnd() answered false.
    // A line is whole once the byte after its CR is known, since an LF there is its line end.
    std::string_view readLines();
    // Releases the file; throws DictionaryIoError when the host reports an error, the file
    // counting as released all the same.
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    // Reads the next block into the buffer. False when nothing was added because the data has
    // ended.
    bool fill();
    // Throws when the file is no longer the one whose first `bytesRead_` bytes were read.
    void checkUnchanged();
    void release() noexcept;

    FileSystem& files_;
    int fd_ = -1;  // -1 while no file is open
    LineBuffer buffer_;
    std::size_t bytesLeftHint_ = 0;  // what the file's size says is still to come
    off_t bytesRead_ = 0;            // since the open
    struct timespec modifiedAtOpen_ {};
    off_t sizeAtOpen_ = 0;
};

}  // namespace wb
