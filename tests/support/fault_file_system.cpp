/*
 * Passes file calls on to HostFileSystem(), counting many of them and failing those a test has
 * chosen through the public fields. An injected failure sets errno and returns -1, as the system
 * calls do. Descriptors enter open_ on opening and leave it on closing, which is what
 * allReleased() looks at.
 */
#include "fault_file_system.h"

#include <cerrno>

namespace wb::test {

int FaultFileSystem::open(const char* path, int flags) {
    if (openErrno != 0) {
        errno = openErrno;
        return -1;
    }
    ++opens;
    const int fd = HostFileSystem().open(path, flags);
    if (fd >= 0) {
        const std::lock_guard<std::mutex> lock(openGuard_);
        open_.insert(fd);
    }
    return fd;
}

ssize_t FaultFileSystem::read(int fd, void* buffer, std::size_t size) {
    // The failing read is counted too, so only that one fails and the next goes through.
    if (++reads == failReadNumber) {
        errno = readErrno;
        return -1;
    }
    if (beforeRead) beforeRead(reads);
    const ssize_t got = HostFileSystem().read(fd, buffer, size);
    if (got > 0) bytesRead += static_cast<std::size_t>(got);
    return got;
}

ssize_t FaultFileSystem::pread(int fd, void* buffer, std::size_t size, off_t offset) {
    if (++preads == failPreadNumber) {
        errno = readErrno;
        return -1;
    }
    return HostFileSystem().pread(fd, buffer, size, offset);
}

int FaultFileSystem::close(int fd) {
    {
        // Erased before the host closes it: afterwards another thread's open() could be given the
        // same number, and its entry would be lost.
        const std::lock_guard<std::mutex> lock(openGuard_);
        open_.erase(fd);
    }
    const int result = HostFileSystem().close(fd);
    // The descriptor is really closed before the failure is reported, so none leaks.
    if (result == 0 && closeErrno != 0) {
        errno = closeErrno;
        return -1;
    }
    return result;
}

int FaultFileSystem::fstat(int fd, struct stat* status) {
    ++fstats;
    return HostFileSystem().fstat(fd, status);
}

int FaultFileSystem::stat(const char* path, struct stat* status) {
    ++stats;
    return HostFileSystem().stat(path, status);
}

int FaultFileSystem::flock(int fd, int operation) { return HostFileSystem().flock(fd, operation); }

}  // namespace wb::test
