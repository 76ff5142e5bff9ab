#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace wb {

// What the word list made by this importer looks like, as a number: raised whenever a new
// importer makes a better list of the same source (the order of its lines, its cleaning, the
// side file of its notes), so that the lists an earlier one made for the desktop are made
// again.
inline constexpr int kOutputVersion = 4;

// The file an import with --update leaves beside a word list it made: the importer's output
// version, the source, and the identity of the list (device, inode, size, time of the last
// change to its data). The identity tells a list the importer made from one the user put in
// its place, even by writing over the same file, so that a user's own list is never
// replaced.
//
// A new list takes the old one's place in three steps: the old stamp is written again with
// the identity of the new list and its output version (`next`; the unnamed file's identity is
// known before it has a name), then the list is put in place, then its own stamp replaces the
// old one. A kill between any two leaves a list that the stamp describes.
struct ListStamp {
    // Who a list file is: a list written over or replaced is another.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;

        static Identity Of(const struct stat& list);
        bool describes(const struct stat& list) const;
    };

    int outputVersion = 0;
    std::string source;
    Identity list;
    // While a new list takes this one's place: its identity and the output version of the
    // importer that made it.
    std::optional<Identity> next;
    int nextOutputVersion = 0;

    // The stamp of the list whose status is `list`, made now from `source`.
    static ListStamp For(const struct stat& list, const std::string& source);
    // The stamp the text of a stamp file holds; nothing when it holds none.
    static std::optional<ListStamp> Parse(const std::string& text);

    // This stamp describing also `next`, a list this importer made to take its place.
    ListStamp WithNext(const struct stat& next) const;

    std::string text() const;
    // Whether `list` is the very list this stamp was made for (not the next one).
    bool describes(const struct stat& list) const;
    // The output version of the importer that made `list`: this stamp's when it describes
    // it, the next list's when that one is it; nothing when neither.
    std::optional<int> versionOf(const struct stat& list) const;
};

// Where the stamp of the word list at `listPath` is kept: beside it, "woerter.txt.stamp".
std::string StampPathOf(const std::string& listPath);

// The stamp in the file at `stampPath`; nothing when there is none, or no regular file of a
// stamp's size, or one that cannot be read.
std::optional<ListStamp> ReadStamp(const std::string& stampPath);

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
