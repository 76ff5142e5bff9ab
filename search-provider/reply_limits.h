#pragma once

#include <cstddef>
#include <string_view>

#include <QString>

#include "text.h"

namespace wb {

// What one D-Bus reply may carry. A bus refuses a message over its limit (dbus-daemon's is
// 128 MiB unless set lower) and drops the sender off the bus with it; these bounds keep every
// reply far below any such limit, whatever the word list holds or a caller sends.

// A name, description or row text as the desktop shows it, in characters.
inline constexpr qsizetype kMaxShownChars = 300;
// Each field a result id carries, in bytes: escaped, an id stays below kMaxIdChars.
inline constexpr std::size_t kMaxIdFieldBytes = 300;
// No result has a longer id; a longer one is refused unread.
inline constexpr qsizetype kMaxIdChars = 2048;
// The strings of one reply together, in UTF-8 bytes.
inline constexpr qsizetype kMaxReplyBytes = qsizetype{1} << 20;

// `text` cut to `maxBytes`, its last byte then "…", when it is longer.
[[nodiscard]] Text ShortenedBytes(std::string_view text, std::size_t maxBytes);

// What the strings of one reply take so far.
class ReplyBudget {
public:
    // Counts one entry of the reply, made of `strings`, in when it fits into what is left;
    // false (and nothing counted) when not.
    bool take(std::initializer_list<const QString*> strings);

private:
    qsizetype used_ = 0;
};

}  // namespace wb
