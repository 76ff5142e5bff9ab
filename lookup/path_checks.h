#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace wb {

// What stands at a path, asked in the few ways the programs need, side by side so that their
// differences show. Each follows symbolic links except NameIsTaken.

// Whether nothing at all is at `path`. Something that cannot be looked at, or a path through a
// file, is not missing: only ENOENT says so.
[[nodiscard]] inline bool IsMissing(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) != 0 && errno == ENOENT;
}

// Whether anything has the name `path`, a dangling symbolic link too.
[[nodiscard]] inline bool NameIsTaken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Whether `path` leads to a regular file.
[[nodiscard]] inline bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Whether `path` leads to something other than a folder: a file, but also a device or a pipe
// that can be read like one.
[[nodiscard]] inline bool IsThereAndNoFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace wb
