/*
 * Translates between host errnos, the program's error numbers and the messages shown for them.
 * ThrowHostError maps an errno to a number, from which the exception's constructor makes its
 * what() text. An errno without a number of its own travels as kHostErrorBase plus itself, and
 * DictionaryIoMessageWithCause subtracts the base again to ask for the host's description.
 */
#include "dictionary_io_error.h"

#include <cerrno>
#include <cstring>

namespace wb {

Text DictionaryIoMessage(int number) {
    switch (number) {
        case kFileNotFound: return "Datei nicht gefunden";
        case kPathNotFound: return "Ung\xFCltiger Dateiname";
        case kTooManyOpenFiles:
            // The literal is split because a hex escape takes in every hex digit after it:
            // unsplit, the two f's would become part of \xF6.
            return "Zu viele ge\xF6"
                   "ffnete Dateien";
        case kAccessDenied: return "Dateizugriff verweigert";
        // The file layer's own conditions: read past the end, disk full, a bad number.
        case 100: return "Versuch hinter dem Dateiende zu lesen";
        case 101: return "Zu wenig Speicherplatz";
        case 106: return "Ung\xFCltige numerische Eingabe";
        default: return "E/A-Fehler " + std::to_string(number);
    }
}

Text DictionaryIoMessageWithCause(int number) {
    Text message = DictionaryIoMessage(number);
    if (number == kSizeUnknown)
        return message + " (the system does not know the size of this file, so it is no list)";
    if (number <= kHostErrorBase) return message;
    // English, ASCII and the same in every locale, unlike strerror's.
    if (const char* cause = ::strerrordesc_np(number - kHostErrorBase); cause != nullptr) {
        message += " (";
        message += cause;
        message += ')';
    }
    return message;
}

int DictionaryIoNumberFromErrno(int error) {
    switch (error) {
        case ENOENT: return kFileNotFound;
        case ENOTDIR: return kPathNotFound;
        case EMFILE:
        case ENFILE: return kTooManyOpenFiles;
        case EACCES:
        case EPERM: return kAccessDenied;
        default: return kHostErrorBase + error;
    }
}

DictionaryIoError::DictionaryIoError(int number)
    : std::runtime_error(DictionaryIoMessage(number)), number_(number) {}

void ThrowHostError(int error) { throw DictionaryIoError(DictionaryIoNumberFromErrno(error)); }

}  // namespace wb
