/*
 * Works out where a named dictionary's files lie, finds the dictionaries that are there, and turns
 * a name into the languages to display. The folders come from cutting the file name off the
 * default list's and the default index's paths, so added dictionaries stay beside them. The
 * listing passes each folder name it accepts through DictionaryPlaces, which alone decides the
 * layout. The overloads without variables read the environment and forward to the others.
 * LanguagesOf works from the name alone and reads no file.
 */
#include "added_dictionaries.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "path_checks.h"
#include "search_types.h"
#include "word_list_location.h"

namespace wb {

namespace {

constexpr std::size_t kMaxNameBytes = 64;
// Has to equal the last part of the path UserSearchIndexPath gives: CacheFolder cuts this many
// bytes and a slash off its end without looking at them.
constexpr std::string_view kCacheFile = "search-index";

bool IsNameByte(char c, bool first) {
    // Capitals, dots, slashes and the bytes of UTF-8 letters beyond ASCII all fall outside these
    // ranges.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return !first && (c == '-' || c == '_');
}

// The folder that holds the default list and the added dictionaries' folders; empty as
// UserWordListPath is.
std::string DataFolder(const char* xdgDataHome, const char* home) {
    std::string list = UserWordListPath(xdgDataHome, home);
    if (list.empty()) return {};
    // The 1 is the slash before the file name. The return above keeps the subtraction from
    // wrapping round on an empty path.
    list.resize(list.size() - std::string_view(kDictionaryFileName).size() - 1);
    return list;
}

std::string CacheFolder(const char* xdgCacheHome, const char* home) {
    std::string index = UserSearchIndexPath(xdgCacheHome, home);
    if (index.empty()) return {};
    index.resize(index.size() - kCacheFile.size() - 1);
    return index;
}

// Views only: they point at the literals of kLanguages or, for an unknown code, into the text
// given to NameOf, which has to outlive them.
struct LanguageName {
    std::string_view code3;
    std::string_view code2;
    std::string_view german;
    std::string_view english;
};

// The languages of the dictionaries Debian packages for dictd, and a few more.
constexpr LanguageName kLanguages[] = {
    {"ara", "ar", "Arabisch", "Arabic"},
    {"bre", "br", "Bretonisch", "Breton"},
    {"bul", "bg", "Bulgarisch", "Bulgarian"},
    {"ces", "cs", "Tschechisch", "Czech"},
    {"cym", "cy", "Walisisch", "Welsh"},
    {"dan", "da", "Dänisch", "Danish"},
    {"deu", "de", "Deutsch", "German"},
    {"ell", "el", "Griechisch", "Greek"},
    {"eng", "en", "Englisch", "English"},
    {"fin", "fi", "Finnisch", "Finnish"},
    {"fra", "fr", "Französisch", "French"},
    {"gle", "ga", "Irisch", "Irish"},
    {"hrv", "hr", "Kroatisch", "Croatian"},
    {"hun", "hu", "Ungarisch", "Hungarian"},
    {"isl", "is", "Isländisch", "Icelandic"},
    {"ita", "it", "Italienisch", "Italian"},
    {"jpn", "ja", "Japanisch", "Japanese"},
    {"kur", "ku", "Kurdisch", "Kurdish"},
    {"lat", "la", "Latein", "Latin"},
    {"nld", "nl", "Niederländisch", "Dutch"},
    {"nor", "no", "Norwegisch", "Norwegian"},
    {"pol", "pl", "Polnisch", "Polish"},
    {"por", "pt", "Portugiesisch", "Portuguese"},
    {"ron", "ro", "Rumänisch", "Romanian"},
    {"rus", "ru", "Russisch", "Russian"},
    {"slk", "sk", "Slowakisch", "Slovak"},
    {"slv", "sl", "Slowenisch", "Slovenian"},
    {"spa", "es", "Spanisch", "Spanish"},
    {"srp", "sr", "Serbisch", "Serbian"},
    {"swe", "sv", "Schwedisch", "Swedish"},
    {"tur", "tr", "Türkisch", "Turkish"},
    {"ukr", "uk", "Ukrainisch", "Ukrainian"},
    {"zho", "zh", "Chinesisch", "Chinese"},
};

LanguageName NameOf(std::string_view code) {
    for (const LanguageName& language : kLanguages)
        if (code == language.code3 || code == language.code2) return language;
    return {code, code, code, code};
}

bool IsGerman(std::string_view code) { return code == "deu" || code == "de"; }

}  // namespace

bool IsDictionaryName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!IsNameByte(name[i], i == 0)) return false;
    return true;
}

AddedDictionary DictionaryPlaces(std::string_view name, const char* xdgDataHome,
                                 const char* xdgCacheHome, const char* home) {
    AddedDictionary places;
    places.name = name;
    const std::string data = DataFolder(xdgDataHome, home);
    // The name is checked before it goes into any path, so one such as "../x" comes back with its
    // name set and every path empty.
    if (!IsDictionaryName(name) || data.empty()) return places;
    places.folder = data + "/" + std::string(name);
    places.wordList = places.folder + "/" + kDictionaryFileName;
    // The data folder's parent, the XDG data home, holds the menu entries.
    places.menuEntry = data.substr(0, data.rfind('/')) + "/applications/woerterbuch-" +
                       std::string(name) + ".desktop";
    // Without a cache folder only savedIndex stays empty; the other paths are already filled in.
    const std::string cache = CacheFolder(xdgCacheHome, home);
    if (!cache.empty())
        places.savedIndex = cache + "/" + std::string(name) + "/" + std::string(kCacheFile);
    return places;
}

AddedDictionary DictionaryPlaces(std::string_view name) {
    return DictionaryPlaces(name, std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CACHE_HOME"),
                            std::getenv("HOME"));
}

std::vector<AddedDictionary> AddedDictionaries(const char* xdgDataHome, const char* xdgCacheHome,
                                               const char* home) {
    std::vector<AddedDictionary> added;
    const std::string data = DataFolder(xdgDataHome, home);
    if (data.empty()) return added;
    std::error_code error;
    // With an error code given, a folder that can't be opened yields the end iterator, so the loop
    // body never runs and the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(data, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        // is_directory follows links, so a link to a folder counts; with typeError set it gives
        // false, and the entry is skipped.
        if (!IsDictionaryName(name) || !entry.is_directory(typeError)) continue;
        AddedDictionary places = DictionaryPlaces(name, xdgDataHome, xdgCacheHome, home);
        if (!IsMissing(places.wordList)) added.push_back(std::move(places));
    }
    // A folder is iterated in no specified order. Names within it are distinct, so the order by
    // bytes leaves no ties: "deu-eng" comes before "deu-fra".
    std::sort(added.begin(), added.end(),
              [](const AddedDictionary& a, const AddedDictionary& b) { return a.name < b.name; });
    return added;
}

std::vector<AddedDictionary> AddedDictionaries() {
    return AddedDictionaries(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CACHE_HOME"),
                             std::getenv("HOME"));
}

LanguagePair LanguagesOf(std::string_view name) {
    const std::size_t dash = name.find('-');
    // Only one dash with text on both sides makes a pair: "deu-fra" has its dash at 3 of 7 bytes
    // and passes, while "deu", "-fra", "deu-" and "a-b-c" are given back whole.
    if (dash == std::string_view::npos || name.find('-', dash + 1) != std::string_view::npos ||
        dash == 0 || dash + 1 == name.size()) {
        const std::string same(name);
        return {same, same, same, same};
    }
    const std::string_view fromCode = name.substr(0, dash);
    const std::string_view toCode = name.substr(dash + 1);
    const LanguageName from = NameOf(fromCode);
    const LanguageName to = NameOf(toCode);
    constexpr std::string_view kDash = "\u2013";
    LanguagePair pair;
    pair.german = std::string(from.german) + std::string(kDash) + std::string(to.german);
    pair.english = std::string(from.english) + std::string(kDash) + std::string(to.english);
    // True when exactly one side is German: "deu-fra" and "fra-deu" both give "Französisch". With
    // "eng-fra" (neither) or "de-deu" (both) no single language tells the rows apart, so the whole
    // pair stands in.
    if (IsGerman(fromCode) != IsGerman(toCode)) {
        const LanguageName& other = IsGerman(fromCode) ? to : from;
        pair.otherGerman = other.german;
        pair.otherEnglish = other.english;
    } else {
        pair.otherGerman = pair.german;
        pair.otherEnglish = pair.english;
    }
    return pair;
}

}  // namespace wb
