#pragma once
// The dictionaries a user added beside the default list: each in a folder of its own,
// $XDG_DATA_HOME/woerterbuch/NAME/woerter.txt, NAME being the importer's short name of its
// source ("deu-fra"), with the desktop search's saved index of it in
// $XDG_CACHE_HOME/woerterbuch/NAME/search-index. Paths are file-system bytes; the language
// names are UTF-8, for display.
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// A name a dictionary can have: 1 to 64 of a-z, 0-9, "-" and "_", beginning with a letter or
// digit, so that it names one folder and nothing else ("..", "a/b" and "" are none).
[[nodiscard]] bool IsDictionaryName(std::string_view name);

struct AddedDictionary {
    std::string name;        // "deu-fra"
    std::string folder;      // $XDG_DATA_HOME/woerterbuch/deu-fra
    std::string wordList;    // .../deu-fra/woerter.txt
    std::string savedIndex;  // $XDG_CACHE_HOME/woerterbuch/deu-fra/search-index; empty
                             // without an absolute cache folder
    std::string menuEntry;   // $XDG_DATA_HOME/applications/woerterbuch-deu-fra.desktop
};

// Where the dictionary `name` lives, whether it is added or not; empty paths when no absolute
// data folder is set (as UserWordListPath) or `name` is no dictionary name. The variables are
// given as values (null for an unset one) or read from the environment.
[[nodiscard]] AddedDictionary DictionaryPlaces(std::string_view name, const char* xdgDataHome,
                                               const char* xdgCacheHome, const char* home);
[[nodiscard]] AddedDictionary DictionaryPlaces(std::string_view name);

// The added dictionaries, sorted by name: the folders (or links to folders) of
// $XDG_DATA_HOME/woerterbuch/ with a dictionary name that hold a woerter.txt (anything of that
// name, as the window would read it). None when there is no such folder.
[[nodiscard]] std::vector<AddedDictionary> AddedDictionaries();
[[nodiscard]] std::vector<AddedDictionary> AddedDictionaries(const char* xdgDataHome,
                                                             const char* xdgCacheHome,
                                                             const char* home);

// The two languages of a dictionary, by the language codes of its name ("deu-fra", "de-en":
// ISO 639-3 or 639-1), in the name's order.
struct LanguagePair {
    std::string german;   // "Deutsch–Französisch"
    std::string english;  // "German–French"
    // The language beside German, which tells a row of this dictionary from one of another:
    // "Französisch" and "French"; both languages, as above, when neither is German.
    std::string otherGerman;
    std::string otherEnglish;
};

// A code without a known name stands as it is ("xyz"); a name that is no pair of two codes
// gives that name for each.
[[nodiscard]] LanguagePair LanguagesOf(std::string_view name);

}  // namespace wb
