#include "dictionary_io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace wb {
namespace {

TEST(DictionaryIoError, MessagesByNumberAreTheGermanTableInWindows1252) {
    const std::pair<int, Text> table[] = {
        {2, "Datei nicht gefunden"},
        {3, "Ung\xFCltiger Dateiname"},
        {4,
         "Zu viele ge\xF6"
         "ffnete Dateien"},
        {5, "Dateizugriff verweigert"},
        {100, "Versuch hinter dem Dateiende zu lesen"},
        {101, "Zu wenig Speicherplatz"},
        {106, "Ung\xFCltige numerische Eingabe"},
        {32, "E/A-Fehler 32"},
        {1005, "E/A-Fehler 1005"},
    };
    for (const auto& [number, message] : table) {
        const DictionaryIoError error(number);
        EXPECT_EQ(error.number(), number);
        EXPECT_STREQ(error.what(), message.c_str());
    }
}

TEST(DictionaryIoError, HostErrorsMapOntoTheTableOrOutsideIt) {
    const std::pair<int, int> mapping[] = {
        {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5},
    };
    for (const auto& [host, number] : mapping) EXPECT_EQ(DictionaryIoNumberFromErrno(host), number);

    // Linux's EIO is 5; it must never read as "access denied".
    for (const int host : {EIO, ENOSPC, EISDIR, ENOMEM, ELOOP, ENXIO, EBADF}) {
        const int number = DictionaryIoNumberFromErrno(host);
        EXPECT_EQ(DictionaryIoMessage(number), "E/A-Fehler " + std::to_string(number)) << host;
    }
}

// Where a terminal or a log shows the message, a host error also says what it was.
TEST(DictionaryIoError, HostErrorsGetTheSystemsOwnWordsBesideTheNumber) {
    const std::pair<int, Text> cases[] = {
        {DictionaryIoNumberFromErrno(ELOOP), "E/A-Fehler 1040 (Too many levels of symbolic links)"},
        {DictionaryIoNumberFromErrno(ENXIO), "E/A-Fehler 1006 (No such device or address)"},
        {DictionaryIoNumberFromErrno(ENAMETOOLONG), "E/A-Fehler 1036 (File name too long)"},
        {DictionaryIoNumberFromErrno(EIO), "E/A-Fehler 1005 (Input/output error)"},
        // The table's own messages, and numbers that are no host error, stay as they are.
        {kFileNotFound, "Datei nicht gefunden"},
        {kSharingViolation, "E/A-Fehler 32"},
        {kSizeUnknown,
         "E/A-Fehler 900 (the system does not know the size of this file, so it is no list)"},
        {kHostErrorBase, "E/A-Fehler 1000"},
        {kHostErrorBase + 100000, "E/A-Fehler 101000"},
    };
    for (const auto& [number, message] : cases) {
        EXPECT_EQ(DictionaryIoMessageWithCause(number), message) << number;
        // The window's text is unchanged.
        EXPECT_EQ(Text(DictionaryIoError(number).what()), DictionaryIoMessage(number));
    }
}

}  // namespace
}  // namespace wb
