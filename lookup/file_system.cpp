/*
 * Implements FileSystem by handing each call straight to its POSIX namesake. Nothing is retried
 * here, so a call interrupted by a signal reaches the caller as EINTR.
 */
#include "file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace wb {

namespace {
class PosixFileSystem final : public FileSystem {
public:
    // The leading :: is needed, as the bare name would find this member and call itself. No mode
    // is passed, so `flags` must not hold O_CREAT.
    int open(const char* path, int flags) override { return ::open(path, flags); }
    ssize_t read(int fd, void* buffer, std::size_t size) override {
        return ::read(fd, buffer, size);
    }
    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override {
        return ::pread(fd, buffer, size, offset);
    }
    int close(int fd) override { return ::close(fd); }
    int fstat(int fd, struct stat* status) override { return ::fstat(fd, status); }
    int stat(const char* path, struct stat* status) override { return ::stat(path, status); }
    int flock(int fd, int operation) override { return ::flock(fd, operation); }
};
}  // namespace

FileSystem& HostFileSystem() {
    // Built on the first call and shared from then on; it holds no state of its own.
    static PosixFileSystem host;
    return host;
}

}  // namespace wb
