/*
 * Decides whether the word list at a path may be made again, by comparing its file status with the
 * identity kept in a small text file beside it. CheckStampedList() reads the status, ReadStamp()
 * loads and parses the stamp, and versionOf() brings the two together. text() and Parse() mirror
 * each other, so a change to the lines or the order of the numbers must be made in both. A stamp
 * that does not parse counts as none, which makes an existing list the user's own.
 */
#include "list_stamp.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include "import_failure.h"
#include "source_bytes.h"

namespace wb {

namespace {
// A stamp is a few short lines; anything larger is no stamp of ours.
constexpr off_t kLargestStamp = 4096;
constexpr std::string_view kFirstLine = "woerterbuch-import stamp\n";
constexpr std::string_view kVersionKey = "output-version ";
constexpr std::string_view kSourceKey = "source ";
constexpr std::string_view kListKey = "list ";
constexpr std::string_view kNextKey = "next ";

// The rest of the line that starts with `key`, moving `text` past it; nothing when the next
// line does not start with it.
std::optional<std::string_view> TakeLine(std::string_view& text, std::string_view key) {
    if (!text.starts_with(key)) return std::nullopt;
    // A line cut off before its line feed is refused, and `text` stays where it was.
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view value = text.substr(key.size(), end - key.size());
    text.remove_prefix(end + 1);
    return value;
}

// Reads one number after any blanks, which std::from_chars does not skip itself. From "2049 131"
// it takes 2049 and leaves " 131"; a value too large for the type, or a minus sign for an unsigned
// one, gives false.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& number) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}
}  // namespace

ListStamp::Identity ListStamp::Identity::Of(const struct stat& list) {
    Identity identity;
    identity.device = list.st_dev;
    identity.inode = list.st_ino;
    identity.size = static_cast<std::uint64_t>(list.st_size);
    identity.modifiedSeconds = list.st_mtim.tv_sec;
    identity.modifiedNanoseconds = list.st_mtim.tv_nsec;
    return identity;
}

// Renaming a file or giving an unnamed one its name changes none of these fields, so an identity
// taken beforehand still matches; a rewrite of the same size shows in the modification time.
bool ListStamp::Identity::describes(const struct stat& list) const {
    return S_ISREG(list.st_mode) && list.st_dev == device && list.st_ino == inode &&
           static_cast<std::uint64_t>(list.st_size) == size &&
           list.st_mtim.tv_sec == modifiedSeconds && list.st_mtim.tv_nsec == modifiedNanoseconds;
}

namespace {
// The five numbers come in the order TextOf() writes them, and nothing may follow: a sixth makes
// the identity invalid.
bool TakeIdentity(std::string_view& text, ListStamp::Identity& identity) {
    return TakeNumber(text, identity.device) && TakeNumber(text, identity.inode) &&
           TakeNumber(text, identity.size) && TakeNumber(text, identity.modifiedSeconds) &&
           TakeNumber(text, identity.modifiedNanoseconds) && text.empty();
}

std::string TextOf(const ListStamp::Identity& identity) {
    return std::to_string(identity.device) + " " + std::to_string(identity.inode) + " " +
           std::to_string(identity.size) + " " + std::to_string(identity.modifiedSeconds) + " " +
           std::to_string(identity.modifiedNanoseconds) + "\n";
}
}  // namespace

ListStamp ListStamp::For(const struct stat& list, const std::string& source) {
    ListStamp stamp;
    stamp.outputVersion = kOutputVersion;
    stamp.source = source;
    stamp.list = Identity::Of(list);
    return stamp;
}

ListStamp ListStamp::WithNext(const struct stat& next) const {
    ListStamp stamp = *this;
    stamp.next = Identity::Of(next);
    stamp.nextOutputVersion = kOutputVersion;
    return stamp;
}

std::optional<ListStamp> ListStamp::Parse(const std::string& whole) {
    std::string_view text = whole;
    if (!text.starts_with(kFirstLine)) return std::nullopt;
    text.remove_prefix(kFirstLine.size());
    ListStamp stamp;
    std::optional<std::string_view> version = TakeLine(text, kVersionKey);
    if (!version || !TakeNumber(*version, stamp.outputVersion) || !version->empty())
        return std::nullopt;
    const std::optional<std::string_view> source = TakeLine(text, kSourceKey);
    if (!source) return std::nullopt;
    stamp.source = std::string(*source);
    std::optional<std::string_view> list = TakeLine(text, kListKey);
    if (!list || !TakeIdentity(*list, stamp.list)) return std::nullopt;
    // A stamp without this line is complete, but one where the line is damaged is refused as a
    // whole.
    if (std::optional<std::string_view> next = TakeLine(text, kNextKey)) {
        stamp.next = Identity{};
        if (!TakeNumber(*next, stamp.nextOutputVersion) || !TakeIdentity(*next, *stamp.next))
            return std::nullopt;
    }
    if (!text.empty()) return std::nullopt;
    return stamp;
}

// `source` is written as it stands and must hold no line feed, since Parse() ends it at the first
// one.
std::string ListStamp::text() const {
    std::string text = std::string(kFirstLine) + std::string(kVersionKey) +
                       std::to_string(outputVersion) + "\n" + std::string(kSourceKey) + source +
                       "\n" + std::string(kListKey) + TextOf(list);
    if (next)
        text += std::string(kNextKey) + std::to_string(nextOutputVersion) + " " + TextOf(*next);
    return text;
}

bool ListStamp::describes(const struct stat& list) const { return this->list.describes(list); }

std::optional<int> ListStamp::versionOf(const struct stat& list) const {
    if (describes(list)) return outputVersion;
    if (next && next->describes(list)) return nextOutputVersion;
    return std::nullopt;
}

std::string StampPathOf(const std::string& listPath) { return listPath + ".stamp"; }

std::optional<ListStamp> ReadStamp(const std::string& stampPath) {
    struct stat stampStatus {};
    // lstat() looks at a link itself, so a symbolic link in the stamp's place is no regular file
    // and is passed over.
    if (::lstat(stampPath.c_str(), &stampStatus) != 0 || !S_ISREG(stampStatus.st_mode) ||
        stampStatus.st_size > kLargestStamp)
        return std::nullopt;
    try {
        return ListStamp::Parse(ReadWholeFile(stampPath, kLargestStamp));
    } catch (const ImportFailure&) {
        return std::nullopt;  // a stamp that cannot be read describes nothing
    }
}

StampedList CheckStampedList(const std::string& listPath) {
    struct stat list {};
    // A link is not followed here either: describes() wants a regular file, so a linked list comes
    // out as Own.
    if (::lstat(listPath.c_str(), &list) != 0) {
        if (errno == ENOENT) return StampedList::Missing;
        FailWithError("cannot read the status of " + listPath, errno);
    }
    const std::optional<ListStamp> stamp = ReadStamp(StampPathOf(listPath));
    const std::optional<int> version = stamp ? stamp->versionOf(list) : std::nullopt;
    if (!version) return StampedList::Own;
    // With kOutputVersion 4, a list of version 3 is Outdated, while 4 and 5 are UpToDate, so an
    // older importer leaves a newer one's list alone.
    return *version < kOutputVersion ? StampedList::Outdated : StampedList::UpToDate;
}

}  // namespace wb
