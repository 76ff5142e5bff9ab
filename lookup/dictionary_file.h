#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "file_system.h"
#include "text.h"

namespace wb {

// One line of the word list cut at its first "|". The fields are views into the line.
struct DictionaryEntry {
    std::string_view LeftPart;
    std::string_view RightPart;
};

// A line without "|" is all RightPart; every "|" after the first belongs to RightPart.
[[nodiscard]] DictionaryEntry splitEntry(std::string_view line);

// The word list's name; opened as it stands, so that it is found in the current directory.
inline constexpr const char* kDictionaryFileName = "woerter.txt";

// 128 KiB: on the machines measured, reads of 256 KiB took six times as long per byte.
inline constexpr std::size_t kDefaultBlockSize = 128 * 1024;

// Reads the word list line by line in large blocks, cutting lines as line_ends.h says (a CR or
// a CR LF pair ends a line). Ctrl-Z ends the data wherever it stands. Lines have no length
// limit: the buffer grows to hold the longest line.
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
    // The next line without its line end. The view stays valid until the next call on this
    // reader. Only to be called when atEnd() answered false.
    std::string_view readLine();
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
    // Reads more data after end_, keeping every byte from begin_ on. False when nothing was
    // added because the data has ended.
    bool fill();
    // Throws when the file is no longer the one whose first `bytesRead_` bytes were read.
    void checkUnchanged();
    void makeRoom();
    void release() noexcept;
    std::string_view unconsumed() const {
        return std::string_view(buffer_.get() + begin_, end_ - begin_);
    }

    FileSystem& files_;
    std::size_t blockSize_;
    int fd_ = -1;
    struct FreeBuffer {
        void operator()(char* buffer) const noexcept;
    };
    // Grown with realloc, which can move a large buffer by remapping its pages, not copying.
    std::unique_ptr<char, FreeBuffer> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;  // first unconsumed byte
    std::size_t end_ = 0;    // end of the bytes read and not cut off by a Ctrl-Z
    bool dataEnded_ = false;
    std::size_t bytesLeftHint_ = 0;  // what the file's size says is still to come
    off_t bytesRead_ = 0;
    struct timespec modifiedAtOpen_ {};
};

}  // namespace wb
