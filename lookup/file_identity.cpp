/*
 * Takes a file's identity from stat or fstat and compares two of them. A failed call yields a
 * default identity with `known` false, which SameKnownFile never matches, so a file that could not
 * be looked at counts as different even from itself.
 */
#include "file_identity.h"

namespace wb {

namespace {
bool SameTime(const timespec& a, const timespec& b) {
    // Seconds alone would miss two changes within the same second.
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
}  // namespace

bool SameKnownFile(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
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
