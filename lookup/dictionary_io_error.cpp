#include "dictionary_io_error.h"

#include <cerrno>

namespace wb {

Text DictionaryIoMessage(int number) {
    switch (number) {
        case 2: return "Datei nicht gefunden";
        case 3: return "Ung\xFCltiger Dateiname";
        case 4: return "Zu viele ge\xF6" "ffnete Dateien";
        case 5: return "Dateizugriff verweigert";
        case 100: return "Versuch hinter dem Dateiende zu lesen";
        case 101: return "Zu wenig Speicherplatz";
        case 106: return "Ung\xFCltige numerische Eingabe";
        default: return "E/A-Fehler " + std::to_string(number);
    }
}

int DictionaryIoNumberFromErrno(int error) {
    switch (error) {
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM: return 5;
        default: return kHostErrorBase + error;
    }
}

DictionaryIoError::DictionaryIoError(int number)
    : std::runtime_error(DictionaryIoMessage(number)), number_(number) {}

}  // namespace wb
