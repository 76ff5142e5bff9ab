#pragma once

#include <functional>

#include "file_system.h"

namespace wb {

// The host's file functions, but once `stop` says so, every open and read (pread too) fails with
// ECANCELED: a search of a long list then ends at its next block instead of running to the
// end of the list while the program has been asked to quit.
class StoppingFileSystem final : public FileSystem {
public:
    StoppingFileSystem(FileSystem& files, std::function<bool()> stop);

    int open(const char* path, int flags) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
    int close(int fd) override { return files_.close(fd); }
    int fstat(int fd, struct stat* status) override { return files_.fstat(fd, status); }
    int stat(const char* path, struct stat* status) override { return files_.stat(path, status); }
    int flock(int fd, int operation) override { return files_.flock(fd, operation); }

private:
    FileSystem& files_;
    std::function<bool()> stop_;
};

}  // namespace wb
