#include "file_identity.h"

namespace wb {

namespace {
bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    return known && other.known && device == other.device && inode == other.inode &&
           size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

FileIdentity IdentityFrom(const struct stat& status) {
    FileIdentity identity;
    identity.known = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    identity.changed = status.st_ctim;
    return identity;
}

FileIdentity IdentityOf(const char* path, FileSystem& files) {
    struct stat status {};
    if (files.stat(path, &status) != 0) return {};
    return IdentityFrom(status);
}

FileIdentity IdentityOfOpen(int fd, FileSystem& files) {
    struct stat status {};
    if (files.fstat(fd, &status) != 0) return {};
    return IdentityFrom(status);
}

}  // namespace wb
