#pragma once

#include <cerrno>

namespace wb {

// Calls `call`, a POSIX function that reports failure with a negative result and errno, again
// for as long as it fails with EINTR, and returns what it returned last. EINTR means that a
// signal arrived before the function did anything, so calling it again is always safe; a read
// that a signal cuts short returns what it got instead. Not for close(), whose descriptor is gone
// even when it reports EINTR.
template <class Call>
[[nodiscard]] auto RetryOnInterrupt(Call&& call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace wb
