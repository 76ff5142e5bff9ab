#include "fault_file_system.h"

#include <cerrno>

namespace wb::test {

int FaultFileSystem::open(const char* path, int flags) {
    if (openErrno != 0) {
        errno = openErrno;
        return -1;
    }
    const int fd = HostFileSystem().open(path, flags);
    if (fd >= 0) open_.insert(fd);
    return fd;
}

ssize_t FaultFileSystem::read(int fd, void* buffer, std::size_t size) {
    if (++reads == failReadNumber) {
        errno = readErrno;
        return -1;
    }
    if (beforeRead) beforeRead(reads);
    const ssize_t got = HostFileSystem().read(fd, buffer, size);
    if (got > 0) bytesRead += static_cast<std::size_t>(got);
    return got;
}

int FaultFileSystem::close(int fd) {
    open_.erase(fd);
    const int result = HostFileSystem().close(fd);
    if (result == 0 && closeErrno != 0) {
        errno = closeErrno;
        return -1;
    }
    return result;
}

int FaultFileSystem::fstat(int fd, struct stat* status) {
    return HostFileSystem().fstat(fd, status);
}

int FaultFileSystem::stat(const char* path, struct stat* status) {
    return HostFileSystem().stat(path, status);
}

int FaultFileSystem::flock(int fd, int operation) { return HostFileSystem().flock(fd, operation); }

}  // namespace wb::test
