#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace wb {

// Ends an import with a message for the user and the exit status it stands for.
struct ImportFailure : std::runtime_error {
    static constexpr int kFailed = 1;
    static constexpr int kUsageError = 2;

    ImportFailure(int status, const std::string& message)
        : std::runtime_error(message), status(status) {}

    int status;
};

// An operation on `what` failed with the system's `error` number.
[[noreturn]] inline void FailWithError(const std::string& what, int error) {
    throw ImportFailure(ImportFailure::kFailed, what + ": " + std::strerror(error));
}

}  // namespace wb
