#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace wb {

// What the word list made by this importer looks like, as a number: raised whenever a new
// importer makes a better list of the same source (the order of its lines, its cleaning), so
// that the lists an earlier one made for the desktop are made again.
inline constexpr int kOutputVersion = 3;

// The file an import with --update leaves beside a word list it made: the importer's output
// version, the source, and the identity of the list (device, inode, size, time of the last
// change to its data). The identity tells a list the importer made from one the user put in
// its place, even by writing over the same file, so that a user's own list is never
// replaced.
struct ListStamp {
    int outputVersion = 0;
    std::string source;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // The stamp of the list whose status is `list`, made now from `source`.
    static ListStamp For(const struct stat& list, const std::string& source);
    // The stamp the text of a stamp file holds; nothing when it holds none.
    static std::optional<ListStamp> Parse(const std::string& text);

    std::string text() const;
    // Whether `list` is the very list this stamp was made for.
    bool describes(const struct stat& list) const;
};

// Where the stamp of the word list at `listPath` is kept: beside it, "woerter.txt.stamp".
std::string StampPathOf(const std::string& listPath);

// What an import with --update is to do with the word list at `listPath`.
enum class StampedList {
    Missing,   // nothing is there: make it
    Outdated,  // the stamp describes it and an older importer made it: make it again
    UpToDate,  // the stamp describes it and this importer, or a newer one, made it
    Own,       // something is there that no stamp describes: the user's, never touched
};
// Throws ImportFailure when the status of `listPath` cannot be read.
StampedList CheckStampedList(const std::string& listPath);

}  // namespace wb
