#pragma once

#include <stdexcept>

#include "text.h"

namespace wb {

// Numbers of the reader's own conditions, beside the table's 2 to 5.
// Another program holds the file locked for writing, or changed it while it was read.
inline constexpr int kSharingViolation = 32;
// A host error that stands for none of the table's conditions is shown as this base plus the
// host's number, so that it can never be mistaken for one of them (Linux's EIO is 5, for one).
inline constexpr int kHostErrorBase = 1000;

// The German message for an error number, Windows-1252 bytes.
Text DictionaryIoMessage(int number);

// Maps a host errno of a file function onto the number the user sees.
int DictionaryIoNumberFromErrno(int error);

// The failure of opening, reading or closing the word list.
class DictionaryIoError : public std::runtime_error {
public:
    explicit DictionaryIoError(int number);

    int number() const noexcept { return number_; }
    // The message as Windows-1252 bytes (what() returns the same bytes).
    Text message() const { return what(); }

private:
    int number_;
};

}  // namespace wb
