#pragma once

#include <sys/stat.h>

#include "file_system.h"

namespace wb {

// What tells one version of a file from another without reading it: the file itself (device
// and inode), its size and its modification and change times.
struct FileIdentity {
    bool known = false;
    dev_t device{};
    ino_t inode{};
    off_t size{};
    timespec modified{};
    timespec changed{};
};

// Whether `a` and `b` are one version of one file: both known, and alike in every part. Two
// unknown identities are not: nothing says they are the same file. (No operator==, which
// would call two unknown identities either equal or, unlike any equality, unequal.)
[[nodiscard]] bool SameKnownFile(const FileIdentity& a, const FileIdentity& b);

// The identity of the file at `path`, following links; unknown when it cannot be looked at.
[[nodiscard]] FileIdentity IdentityOf(const char* path, FileSystem& files = HostFileSystem());
// The same for an open file.
[[nodiscard]] FileIdentity IdentityOfOpen(int fd, FileSystem& files = HostFileSystem());
[[nodiscard]] FileIdentity IdentityFrom(const struct stat& status);

}  // namespace wb
