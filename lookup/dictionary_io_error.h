#pragma once

#include <stdexcept>

#include "text.h"

namespace wb {

// The numbers a DictionaryIoError carries; the user sees the message DictionaryIoMessage gives
// for the number. Each condition below has a German message of its own, except
// kSharingViolation, which is shown as every other number is: "E/A-Fehler <number>". The table
// of messages also holds 100, 101 and 106, the file layer's own conditions, which no part of
// this program raises: it tests for the end before every line, never writes and reads no
// numbers.
// The file could not be opened, because:
inline constexpr int kFileNotFound = 2;      // no file of that name
inline constexpr int kPathNotFound = 3;      // a part of the path is no folder
inline constexpr int kTooManyOpenFiles = 4;  // the process or the system has no descriptor left
inline constexpr int kAccessDenied = 5;      // not allowed, or not a regular file
// Another program holds the file locked for writing, or changed it while it was read.
inline constexpr int kSharingViolation = 32;
// A file whose size the system does not know: the files of /proc and the like report 0 and
// hold more, so a list changed under the search could not be told from them.
inline constexpr int kSizeUnknown = 900;
// A host error that stands for none of the conditions above is shown as this base plus the
// host's number, so that it can never be mistaken for one of them (Linux's EIO is 5, for one).
inline constexpr int kHostErrorBase = 1000;

// The German message for an error number, Windows-1252 bytes.
[[nodiscard]] Text DictionaryIoMessage(int number);

// The message, followed by the host's own words for a number that stands for a host error, as
// a log or a terminal shows it: "E/A-Fehler 1040 (Too many levels of symbolic links)", and
// by what kSizeUnknown means. The window shows the message alone.
[[nodiscard]] Text DictionaryIoMessageWithCause(int number);

// Maps a host errno of a file function onto the number the user sees.
[[nodiscard]] int DictionaryIoNumberFromErrno(int error);

// The failure of opening, reading or closing the word list.
class DictionaryIoError : public std::runtime_error {
public:
    explicit DictionaryIoError(int number);

    // what() is the message, Windows-1252 bytes.
    int number() const noexcept { return number_; }

private:
    int number_;
};

// Throws the DictionaryIoError that a host errno of a file function stands for.
[[noreturn]] void ThrowHostError(int error);

}  // namespace wb
