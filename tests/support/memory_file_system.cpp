/*
 * Serves one in-memory string through the FileSystem calls, so that code reading a word list can
 * be tested without a disk. A pass goes open, then reads that advance bytesRead, then close; pread
 * and fstat look at the content without moving that offset. The content may change between calls,
 * so its size is taken afresh each time.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wb::test {

int MemoryFileSystem::open(const char*, int) {
    if (isOpen) {
        errno = EMFILE;
        return -1;
    }
    isOpen = true;
    reads = 0;
    bytesRead = 0;
    return kDescriptor;
}

ssize_t MemoryFileSystem::read(int fd, void* buffer, std::size_t size) {
    if (fd != kDescriptor || !isOpen) {
        errno = EBADF;
        return -1;
    }
    // A failing read is counted too but leaves bytesRead alone, so the next read carries on at the
    // same offset.
    if (++reads == failReadNumber) {
        errno = EIO;
        return -1;
    }
    // The hook runs before the size is taken, so this same read already sees what it changed.
    if (beforeRead) beforeRead(reads);
    // A file cut short below the offset has nothing left to read.
    const std::size_t left = content.size() - std::min(content.size(), bytesRead);
    const std::size_t count = std::min({size, blockSize, left});
    if (count > 0) std::memcpy(buffer, content.data() + bytesRead, count);
    bytesRead += count;
    return static_cast<ssize_t>(count);
}

ssize_t MemoryFileSystem::pread(int fd, void* buffer, std::size_t size, off_t offset) {
    if (fd != kDescriptor || !isOpen || offset < 0) {
        errno = fd != kDescriptor || !isOpen ? EBADF : EINVAL;
        return -1;
    }
    const auto at = std::min(content.size(), static_cast<std::size_t>(offset));
    const std::size_t count = std::min(size, content.size() - at);
    if (count > 0) std::memcpy(buffer, content.data() + at, count);
    return static_cast<ssize_t>(count);
}

int MemoryFileSystem::close(int fd) {
    if (fd != kDescriptor || !isOpen) {
        errno = EBADF;
        return -1;
    }
    isOpen = false;
    return 0;
}

int MemoryFileSystem::fstat(int, struct stat* status) {
    *status = {};
    status->st_mode = S_IFREG | 0644;
    status->st_size = static_cast<off_t>(content.size());
    status->st_mtim = modified;
    return 0;
}

// Every path names the one list.
int MemoryFileSystem::stat(const char*, struct stat* status) { return fstat(kDescriptor, status); }

int MemoryFileSystem::flock(int, int) { return 0; }

}  // namespace wb::test
