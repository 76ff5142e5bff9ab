#pragma once

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <set>

#include "file_system.h"

namespace wb::test {

// The host's file functions, with chosen calls failing: the n-th read or pread (counted from
// 1), close, or open. Keeps track of the descriptors it handed out and did not get back, and
// counts the calls that look at a file or read at an offset, from any thread. `beforeRead`
// runs before each read goes to the host, so that a test can change the file between reads.
class FaultFileSystem final : public FileSystem {
public:
    int failReadNumber = 0;  // 0: no read fails
    int readErrno = EIO;
    int closeErrno = 0;  // 0: close succeeds
    int openErrno = 0;   // 0: open goes to the host
    std::function<void(int readNumber)> beforeRead;
    int reads = 0;
    std::size_t bytesRead = 0;  // what the successful reads returned, in all
    int failPreadNumber = 0;    // 0: no pread fails; the one that does fails with readErrno
    std::atomic<int> opens = 0;
    std::atomic<int> preads = 0;
    std::atomic<int> stats = 0;
    std::atomic<int> fstats = 0;

    int open(const char* path, int flags) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) override;
    int close(int fd) override;
    int fstat(int fd, struct stat* status) override;
    int stat(const char* path, struct stat* status) override;
    int flock(int fd, int operation) override;

    bool allReleased() const {
        const std::lock_guard<std::mutex> lock(openGuard_);
        return open_.empty();
    }

private:
    mutable std::mutex openGuard_;
    std::set<int> open_;
};

}  // namespace wb::test
