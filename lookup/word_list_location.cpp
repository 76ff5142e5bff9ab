#include "word_list_location.h"

#include <cstdlib>

#include "dictionary_file.h"

namespace wb {

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string UserWordListPath(const char* xdgDataHome, const char* home) {
    std::string dataHome;
    if (IsAbsolute(xdgDataHome)) {
        dataHome = xdgDataHome;
    } else if (IsAbsolute(home)) {
        dataHome = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return dataHome + "/woerterbuch/" + kDictionaryFileName;
}

std::string UserWordListPath() {
    return UserWordListPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace wb
