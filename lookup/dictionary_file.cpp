#include "dictionary_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dictionary_io_error.h"
#include "line_ends.h"
#include "retry_on_interrupt.h"

namespace wb {

namespace {
constexpr char kEndOfData = '\x1A';

[[noreturn]] void ThrowHostError(int error) {
    throw DictionaryIoError(DictionaryIoNumberFromErrno(error));
}

bool LockingUnsupported(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}
}  // namespace

DictionaryEntry splitEntry(std::string_view line) {
    const auto bar = line.find('|');
    if (bar == std::string_view::npos) return {std::string_view(), line};
    return {line.substr(0, bar), line.substr(bar + 1)};
}

void DictionaryFile::FreeBuffer::operator()(char* buffer) const noexcept { std::free(buffer); }

DictionaryFile::DictionaryFile(FileSystem& files, std::size_t blockSize)
    : files_(files), blockSize_(std::max<std::size_t>(blockSize, 1)) {}

DictionaryFile::~DictionaryFile() { release(); }

void DictionaryFile::release() noexcept {
    if (fd_ >= 0) files_.close(fd_);
    fd_ = -1;
}

void DictionaryFile::open(const char* path) {
    release();
    begin_ = end_ = 0;
    dataEnded_ = false;
    bytesRead_ = 0;

    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
    const int fd = RetryOnInterrupt(
        [&] { return files_.open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0) ThrowHostError(errno);
    fd_ = fd;

    struct stat status {};
    if (files_.fstat(fd_, &status) != 0) {
        const int error = errno;
        release();
        ThrowHostError(error);
    }
    if (!S_ISREG(status.st_mode)) {
        release();
        throw DictionaryIoError(kAccessDenied);
    }
    bytesLeftHint_ = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    modifiedAtOpen_ = status.st_mtim;

    const int locked = RetryOnInterrupt([&] { return files_.flock(fd_, LOCK_SH | LOCK_NB); });
    if (locked != 0 && !LockingUnsupported(errno)) {
        const int error = errno;
        release();
        if (error == EWOULDBLOCK) throw DictionaryIoError(kSharingViolation);
        ThrowHostError(error);
    }

    buffer_.reset(static_cast<char*>(std::malloc(blockSize_)));
    if (!buffer_) {
        release();
        throw std::bad_alloc();
    }
    capacity_ = blockSize_;
}

void DictionaryFile::makeRoom() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ < capacity_) return;
    // One line fills the whole buffer. Grow geometrically so that a huge line costs linear
    // work, but not past what the file's size says is left (and a byte to see its end), so
    // that memory stays close to the line's size. Data beyond the size the file had at open
    // is still read whole, geometrically again once the hint is used up.
    std::size_t grown = capacity_ + std::max(capacity_ / 2, blockSize_);
    if (bytesLeftHint_ > 0) grown = std::min(grown, end_ + bytesLeftHint_ + 1);
    char* larger = static_cast<char*>(std::realloc(buffer_.get(), grown));
    if (larger == nullptr) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(larger);
    capacity_ = grown;
}

bool DictionaryFile::fill() {
    if (dataEnded_ || fd_ < 0) return false;
    makeRoom();
    const std::size_t room = std::min(blockSize_, capacity_ - end_);
    const ssize_t got =
        RetryOnInterrupt([&] { return files_.read(fd_, buffer_.get() + end_, room); });
    if (got < 0) ThrowHostError(errno);
    bytesRead_ += got;
    // Also after the read that finds the end: a file cut short ends early.
    checkUnchanged();
    if (got == 0) {
        dataEnded_ = true;
        return false;
    }
    const auto count = static_cast<std::size_t>(got);
    bytesLeftHint_ -= std::min(bytesLeftHint_, count);
    const char* start = buffer_.get() + end_;
    if (const void* stop = std::memchr(start, kEndOfData, count)) {
        dataEnded_ = true;
        const auto kept = static_cast<std::size_t>(static_cast<const char*>(stop) - start);
        end_ += kept;
        return kept > 0;
    }
    end_ += count;
    return true;
}

void DictionaryFile::checkUnchanged() {
    struct stat status {};
    if (files_.fstat(fd_, &status) != 0) ThrowHostError(errno);
    // Not the change time: that also moves when the name is unlinked or renamed over, which
    // leaves the open file as it was.
    const bool modified = status.st_mtim.tv_sec != modifiedAtOpen_.tv_sec ||
                          status.st_mtim.tv_nsec != modifiedAtOpen_.tv_nsec;
    if (modified || status.st_size < bytesRead_) throw DictionaryIoError(kSharingViolation);
}

bool DictionaryFile::atEnd() { return begin_ == end_ && !fill(); }

std::string_view DictionaryFile::readLine() {
    std::size_t scanned = 0;  // bytes of the line, counted from begin_, known to hold no CR
    std::size_t cr;
    while ((cr = FindLineEnd(unconsumed(), scanned)) == std::string_view::npos) {
        scanned = end_ - begin_;
        if (!fill()) {
            const std::string_view line = unconsumed();
            begin_ = end_;
            return line;
        }
    }
    // Whether an LF follows the CR may only show in the next block, which may move the bytes.
    if (cr + 1 == end_ - begin_) fill();
    const std::string_view rest = unconsumed();
    begin_ += AfterLineEnd(rest, cr);
    return rest.substr(0, cr);
}

std::string_view DictionaryFile::readLines() {
    std::size_t scanned = 0;  // bytes from begin_ on that hold no CR ending a whole line
    for (;;) {
        const std::string_view rest = unconsumed();
        if (dataEnded_) {
            begin_ = end_;
            return rest;
        }
        const std::size_t from = scanned;
        std::size_t cr = FindLastLineEnd(rest, from, rest.size());
        scanned = rest.size();
        if (cr != std::string_view::npos && cr + 1 == rest.size()) {
            // Whether an LF follows this CR shows only in the next block, which it must then
            // be looked at again with; the lines before it are whole all the same.
            cr = FindLastLineEnd(rest, from, rest.size() - 1);
            scanned = rest.size() - 1;
        }
        if (cr != std::string_view::npos) {
            const std::size_t next = AfterLineEnd(rest, cr);
            begin_ += next;
            return rest.substr(0, next);
        }
        fill();
    }
}

void DictionaryFile::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    buffer_.reset();
    capacity_ = begin_ = end_ = 0;
    // On Linux the descriptor is gone even when close reports EINTR; retrying could close
    // another file's descriptor.
    if (files_.close(fd) != 0 && errno != EINTR) ThrowHostError(errno);
}

}  // namespace wb
