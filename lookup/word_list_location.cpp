/*
 * Builds per-user file paths from two environment values: an absolute XDG folder wins, then an
 * absolute home folder, else the result is empty. The overloads without parameters read the
 * environment and pass it on; nothing here touches the disk.
 */
#include "word_list_location.h"

#include <cstdlib>

#include "search_types.h"

namespace wb {

namespace {

// An empty string fails too, as its first character is the terminating null.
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

std::string UserSearchIndexPath(const char* xdgCacheHome, const char* home) {
    if (IsAbsolute(xdgCacheHome)) return std::string(xdgCacheHome) + "/woerterbuch/search-index";
    if (IsAbsolute(home)) return std::string(home) + "/.cache/woerterbuch/search-index";
    return {};
}

std::string UserSearchIndexPath() {
    return UserSearchIndexPath(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

std::string UserWordListPath() {
    return UserWordListPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace wb
