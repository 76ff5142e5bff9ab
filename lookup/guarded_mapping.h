#pragma once

#include <cstddef>

#include "file_identity.h"
#include "owned_fd.h"

namespace wb {

// A file mapped read-only that cannot kill the process when it is cut short or written over
// while mapped. Reading a page past a shortened file's end raises SIGBUS; a process-wide
// handler then puts zeros in place of the whole mapping, so that the read goes on with zeros
// instead, and marks the mapping changed. A file written over in place shows through the
// mapping as it is written; its identity tells that apart. Either way, whatever reads the
// mapping must take any bytes it holds (every offset read from it checked against its size)
// and ask `unchanged` once it is done, to throw away what it read if the file changed.
class GuardedMapping {
public:
    // Maps `size` bytes of the open file `fd`, which the mapping keeps open (it takes it over,
    // closing it on failure too). `identity` is that of the file when it was checked.
    // Failed when it cannot be mapped.
    GuardedMapping(OwnedFd fd, std::size_t size, const FileIdentity& identity);
    ~GuardedMapping();
    GuardedMapping(const GuardedMapping&) = delete;
    GuardedMapping& operator=(const GuardedMapping&) = delete;

    bool failed() const { return address_ == nullptr; }
    const char* data() const { return static_cast<const char*>(address_); }
    std::size_t size() const { return size_; }

    // False once the file was cut short under the mapping, written over, or replaced by
    // another of the same inode: what was read from it since it was checked may be wrong.
    // Costs one fstat.
    bool unchanged() const;

private:
    void* address_ = nullptr;
    std::size_t size_ = 0;
    OwnedFd fd_;
    int slot_ = -1;  // in the table the SIGBUS handler looks in
    FileIdentity identity_;
};

}  // namespace wb
