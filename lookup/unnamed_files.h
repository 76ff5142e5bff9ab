#pragma once

#include <cerrno>

namespace wb {

// True when open(folder, O_TMPFILE) failed with `error` because the file system (NFS, FAT) or
// the kernel has no unnamed files, so that a named temporary file is to take their place.
// EISDIR: a kernel without O_TMPFILE takes it for O_DIRECTORY.
inline bool LacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace wb
