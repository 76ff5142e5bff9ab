#include "reply_limits.h"

namespace wb {

namespace {
constexpr char kEllipsis = '\x85';  // "…" in Windows-1252
}  // namespace

Text ShortenedBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes || maxBytes == 0) return Text(text.substr(0, maxBytes));
    Text shortened(text.substr(0, maxBytes - 1));
    shortened += kEllipsis;
    return shortened;
}

bool ReplyBudget::take(std::initializer_list<const QString*> strings) {
    // What D-Bus adds around one entry: its keys, type signatures, lengths and padding, and
    // the constant strings beside the counted ones (the icon name).
    constexpr qsizetype kEntryFramingBytes = 256;
    qsizetype bytes = kEntryFramingBytes;
    // Every character takes at most three bytes in UTF-8, no fewer than one.
    for (const QString* string : strings) bytes += string->size() * 3;
    if (bytes > kMaxReplyBytes - used_) return false;
    used_ += bytes;
    return true;
}

}  // namespace wb
