#pragma once

#include <string>

namespace wb {

// The word list that the menu entry's launcher makes and the window reads:
// $XDG_DATA_HOME/woerterbuch/woerter.txt, or ~/.local/share/woerterbuch/woerter.txt when
// XDG_DATA_HOME is unset, empty or relative (a relative one is to be ignored). Empty when
// neither gives an absolute folder. Paths are file-system bytes, not Windows-1252 text.
[[nodiscard]] std::string UserWordListPath();

// The same rule on given values (null for an unset variable).
[[nodiscard]] std::string UserWordListPath(const char* xdgDataHome, const char* home);

// Where the desktop search keeps the index of that list between its runs, a cache it can
// always build again: $XDG_CACHE_HOME/woerterbuch/search-index, or ~/.cache/woerterbuch/... by
// the same rule. Empty when neither gives an absolute folder.
[[nodiscard]] std::string UserSearchIndexPath(const char* xdgCacheHome, const char* home);
[[nodiscard]] std::string UserSearchIndexPath();

}  // namespace wb
