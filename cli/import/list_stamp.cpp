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

// The rest of the line that starts with `key`, moving `text` past it; nothing when the next
// line does not start with it.
std::optional<std::string_view> TakeLine(std::string_view& text, std::string_view key) {
    if (!text.starts_with(key)) return std::nullopt;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view value = text.substr(key.size(), end - key.size());
    text.remove_prefix(end + 1);
    return value;
}

template <typename Number>
bool TakeNumber(std::string_view& text, Number& number) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}
}  // namespace

ListStamp ListStamp::For(const struct stat& list, const std::string& source) {
    ListStamp stamp;
    stamp.outputVersion = kOutputVersion;
    stamp.source = source;
    stamp.device = list.st_dev;
    stamp.inode = list.st_ino;
    stamp.size = static_cast<std::uint64_t>(list.st_size);
    stamp.modifiedSeconds = list.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = list.st_mtim.tv_nsec;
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
    if (!list || !TakeNumber(*list, stamp.device) || !TakeNumber(*list, stamp.inode) ||
        !TakeNumber(*list, stamp.size) || !TakeNumber(*list, stamp.modifiedSeconds) ||
        !TakeNumber(*list, stamp.modifiedNanoseconds) || !list->empty() || !text.empty())
        return std::nullopt;
    return stamp;
}

std::string ListStamp::text() const {
    return std::string(kFirstLine) + std::string(kVersionKey) + std::to_string(outputVersion) +
           "\n" + std::string(kSourceKey) + source + "\n" + std::string(kListKey) +
           std::to_string(device) + " " + std::to_string(inode) + " " + std::to_string(size) + " " +
           std::to_string(modifiedSeconds) + " " + std::to_string(modifiedNanoseconds) + "\n";
}

bool ListStamp::describes(const struct stat& list) const {
    return S_ISREG(list.st_mode) && list.st_dev == device && list.st_ino == inode &&
           static_cast<std::uint64_t>(list.st_size) == size &&
           list.st_mtim.tv_sec == modifiedSeconds && list.st_mtim.tv_nsec == modifiedNanoseconds;
}

std::string StampPathOf(const std::string& listPath) { return listPath + ".stamp"; }

StampedList CheckStampedList(const std::string& listPath) {
    struct stat list {};
    if (::lstat(listPath.c_str(), &list) != 0) {
        if (errno == ENOENT) return StampedList::Missing;
        FailWithError("cannot read the status of " + listPath, errno);
    }
    const std::string stampPath = StampPathOf(listPath);
    struct stat stampStatus {};
    if (::lstat(stampPath.c_str(), &stampStatus) != 0 || !S_ISREG(stampStatus.st_mode) ||
        stampStatus.st_size > kLargestStamp)
        return StampedList::Own;
    std::optional<ListStamp> stamp;
    try {
        stamp = ListStamp::Parse(ReadWholeFile(stampPath));
    } catch (const ImportFailure&) {
        return StampedList::Own;  // a stamp that cannot be read describes nothing
    }
    if (!stamp || !stamp->describes(list)) return StampedList::Own;
    return stamp->outputVersion < kOutputVersion ? StampedList::Outdated : StampedList::UpToDate;
}

}  // namespace wb
