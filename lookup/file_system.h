#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace wb {

// The host's file functions the word-list reader and the searches use, behind one seam so
// that tests can make any of them fail or stand in for the file. Each returns what its POSIX
// namesake returns and sets errno the same way.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int open(const char* path, int flags) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
    // Reads at `offset`, leaving the descriptor's own offset as it is.
    virtual ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) = 0;
    virtual int close(int fd) = 0;
    virtual int fstat(int fd, struct stat* status) = 0;
    // Follows links.
    virtual int stat(const char* path, struct stat* status) = 0;
    virtual int flock(int fd, int operation) = 0;
};

// The real POSIX functions.
FileSystem& HostFileSystem();

}  // namespace wb
