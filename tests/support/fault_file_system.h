#pragma once

#include <cerrno>
#include <functional>
#include <set>

#include "file_system.h"

namespace wb::test {

// The host's file functions, with chosen calls failing: the n-th read (counted from 1),
// close, or open. Keeps track of the descriptors it handed out and did not get back.
// `beforeRead` runs before each read goes to the host, so that a test can change the file
// between reads.
class FaultFileSystem final : public FileSystem {
public:
    int failReadNumber = 0;  // 0: no read fails
    int readErrno = EIO;
    int closeErrno = 0;  // 0: close succeeds
    int openErrno = 0;   // 0: open goes to the host
    std::function<void(int readNumber)> beforeRead;
    int reads = 0;
    std::size_t bytesRead = 0;  // what the successful reads returned, in all

    int open(const char* path, int flags) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    int close(int fd) override;
    int fstat(int fd, struct stat* status) override;
    int stat(const char* path, struct stat* status) override;
    int flock(int fd, int operation) override;

    bool allReleased() const { return open_.empty(); }

private:
    std::set<int> open_;
};

}  // namespace wb::test
