#pragma once

#include <functional>
#include <string>

#include "file_system.h"

namespace wb::test {

// One word list held in memory and served in reads of at most `blockSize` bytes; the n-th read
// (counted from 1) fails when asked to. Fast enough to feed a fuzzer millions of word lists.
// `beforeRead` may change the content and its modification time between reads, as a writer
// that ignores the reader's lock would.
class MemoryFileSystem final : public FileSystem {
public:
    std::string content;
    std::size_t blockSize = 4096;
    struct timespec modified {};
    std::function<void(int readNumber)> beforeRead;
    int failReadNumber = 0;  // 0: no read fails
    int reads = 0;
    std::size_t bytesRead = 0;  // also the offset of the next read
    bool isOpen = false;

    int open(const char* path, int flags) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    // From the content as it is, in one piece; counts as no read.
    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
    int close(int fd) override;
    int fstat(int fd, struct stat* status) override;
    int stat(const char* path, struct stat* status) override;
    int flock(int fd, int operation) override;

private:
    static constexpr int kDescriptor = 1000;
};

}  // namespace wb::test
