#include "dictionary_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>

#include "dictionary_io_error.h"
#include "retry_on_interrupt.h"

namespace wb {

namespace {
bool LockingUnsupported(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}
}  // namespace

DictionaryFile::DictionaryFile(FileSystem& files, std::size_t blockSize)
    : files_(files), buffer_(blockSize) {}

DictionaryFile::~DictionaryFile() { release(); }

void DictionaryFile::release() noexcept {
    if (fd_ >= 0) files_.close(fd_);
    fd_ = -1;
}

void DictionaryFile::open(const char* path) {
    release();
    buffer_.release();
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
    sizeAtOpen_ = status.st_size;

    const int locked = RetryOnInterrupt([&] { return files_.flock(fd_, LOCK_SH | LOCK_NB); });
    if (locked != 0 && !LockingUnsupported(errno)) {
        const int error = errno;
        release();
        if (error == EWOULDBLOCK) throw DictionaryIoError(kSharingViolation);
        ThrowHostError(error);
    }

    try {
        buffer_.start();
    } catch (...) {
        release();
        throw;
    }
}

bool DictionaryFile::fill() {
    if (buffer_.dataEnded() || fd_ < 0) return false;
    const LineBuffer::Room room = buffer_.room(bytesLeftHint_);
    const ssize_t got = RetryOnInterrupt([&] { return files_.read(fd_, room.at, room.size); });
    if (got < 0) ThrowHostError(errno);
    bytesRead_ += got;
    // Also after the read that finds the end: a file cut short ends early.
    checkUnchanged();
    if (got == 0) {
        buffer_.endData();
        return false;
    }
    const auto count = static_cast<std::size_t>(got);
    bytesLeftHint_ -= std::min(bytesLeftHint_, count);
    return buffer_.add(count);
}

void DictionaryFile::checkUnchanged() {
    struct stat status {};
    if (files_.fstat(fd_, &status) != 0) ThrowHostError(errno);
    // Not the change time: that also moves when the name is unlinked or renamed over, which
    // leaves the open file as it was.
    const bool modified = status.st_mtim.tv_sec != modifiedAtOpen_.tv_sec ||
                          status.st_mtim.tv_nsec != modifiedAtOpen_.tv_nsec;
    if (modified) throw DictionaryIoError(kSharingViolation);
    if (status.st_size >= bytesRead_) return;
    // More bytes than the file's size, which stayed 0 with the data unchanged: a file that
    // tells no size (those of /proc), not a list written to.
    if (sizeAtOpen_ == 0 && status.st_size == 0) throw DictionaryIoError(kSizeUnknown);
    throw DictionaryIoError(kSharingViolation);
}

bool DictionaryFile::atEnd() { return buffer_.empty() && !fill(); }

std::string_view DictionaryFile::readLines() {
    for (;;) {
        if (const std::optional<std::string_view> lines = buffer_.takeLines()) return *lines;
        fill();
    }
}

void DictionaryFile::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    buffer_.release();
    // On Linux the descriptor is gone even when close reports EINTR; retrying could close
    // another file's descriptor.
    if (files_.close(fd) != 0 && errno != EINTR) ThrowHostError(errno);
}

}  // namespace wb
