/*
 * Asks the stop function before each open, read and pread, and forwards the call unchanged only
 * when it says no.
 */
#include "stopping_file_system.h"

#include <cerrno>
#include <utility>

namespace wb {

StoppingFileSystem::StoppingFileSystem(FileSystem& files, std::function<bool()> stop)
    : files_(files), stop_(std::move(stop)) {}

int StoppingFileSystem::open(const char* path, int flags) {
    if (stop_()) {
        // No system call has run to set errno, so the reason for the -1 is set here.
        errno = ECANCELED;
        return -1;
    }
    return files_.open(path, flags);
}

ssize_t StoppingFileSystem::read(int fd, void* buffer, std::size_t size) {
    if (stop_()) {
        errno = ECANCELED;
        return -1;
    }
    return files_.read(fd, buffer, size);
}

ssize_t StoppingFileSystem::pread(int fd, void* buffer, std::size_t size, off_t offset) {
    if (stop_()) {
        errno = ECANCELED;
        return -1;
    }
    // A stop that comes after the check takes effect at the next checked call.
    return files_.pread(fd, buffer, size, offset);
}

}  // namespace wb
