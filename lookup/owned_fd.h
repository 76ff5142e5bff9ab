#pragma once

#include <utility>

#include "file_system.h"

namespace wb {

// An open file descriptor that is closed, through the file system that opened it, when it
// goes: on every way out, an exception included. Moved, the descriptor goes with it. For files
// opened to be read, whose close cannot lose data: an error of the close is not reported.
class OwnedFd {
public:
    OwnedFd() = default;
    // Takes `fd` (-1: none) as opened by `files`.
    OwnedFd(FileSystem& files, int fd) : files_(&files), fd_(fd) {}
    ~OwnedFd() { reset(); }
    OwnedFd(OwnedFd&& other) noexcept : files_(other.files_), fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept {
        if (this != &other) {
            reset();
            files_ = other.files_;
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    // -1 when none is held.
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the descriptor held, if any.
    void reset() noexcept {
        if (fd_ >= 0) files_->close(fd_);
        fd_ = -1;
    }

private:
    FileSystem* files_ = nullptr;
    int fd_ = -1;
};

}  // namespace wb
