/*
 * Turns what the user typed into the files an import reads, and lists what is installed. Both rest
 * on the same naming: a stem such as "/usr/share/dictd/freedict-deu-ita" plus a suffix gives the
 * index or the data file. ResolveSource() tries a short name in the installed folders and
 * otherwise takes the operand as a path; InstalledSources() strips prefix and suffix again to get
 * the short names.
 */
#include "import_sources.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "path_checks.h"

namespace wb {

namespace {
constexpr std::string_view kFreeDictPrefix = "freedict-";
constexpr std::string_view kIndexSuffix = ".index";
constexpr std::string_view kDictzipSuffix = ".dict.dz";
constexpr std::string_view kDictSuffix = ".dict";

bool IsLanguageCode(std::string_view code) {
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// "freedict-eng-deu" or "eng-deu": German only as the translation language.
bool HasGermanTranslations(std::string_view stem) {
    const auto slash = stem.rfind('/');
    if (slash != std::string_view::npos) stem.remove_prefix(slash + 1);
    if (stem.starts_with(kFreeDictPrefix)) stem.remove_prefix(kFreeDictPrefix.size());
    // "/x/freedict-eng-deu" is "eng-deu" by now: three letters, "-", three letters. The length is
    // tested first, so the index and both substr() calls stay in range.
    if (stem.size() != 7 || stem[3] != '-') return false;
    const std::string_view from = stem.substr(0, 3);
    const std::string_view to = stem.substr(4);
    return IsLanguageCode(from) && IsLanguageCode(to) && from != "deu" && to == "deu";
}

ImportSource FreeDictAt(const std::string& stem) {
    ImportSource source;
    source.format = ImportSource::Format::FreeDict;
    source.path = stem + std::string(kIndexSuffix);
    const std::string dictzip = stem + std::string(kDictzipSuffix);
    // The compressed file wins when both exist, and its name is also kept when neither does, so
    // dataPath is never left empty.
    source.dataPath =
        IsThereAndNoFolder(dictzip) || !IsThereAndNoFolder(stem + std::string(kDictSuffix))
            ? dictzip
            : stem + std::string(kDictSuffix);
    source.germanTranslations = HasGermanTranslations(stem);
    return source;
}

ImportSource SourceAtPath(const std::string& path) {
    for (const std::string_view suffix : {kIndexSuffix, kDictzipSuffix, kDictSuffix}) {
        // A bare ".index" stays an ordinary path, since no stem would remain.
        if (path.size() > suffix.size() && std::string_view(path).ends_with(suffix)) {
            ImportSource source = FreeDictAt(path.substr(0, path.size() - suffix.size()));
            // A data file named outright is the one to read, even if FreeDictAt() preferred the
            // other form beside it.
            if (suffix != kIndexSuffix) source.dataPath = path;
            return source;
        }
    }
    ImportSource source;
    source.path = path;
    return source;
}

template <typename Accept>
void ListFolder(const std::string& folder, Accept accept) {
    std::error_code error;
    // The error code makes a folder that cannot be opened an empty range instead of an exception,
    // so a missing folder lists nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        accept(entry.path().filename().string(), entry.path().string());
    }
}
}  // namespace

ImportSource ResolveSource(const std::string& operand, const SourceFolders& folders) {
    const bool shortName = operand.find('/') == std::string::npos && operand != "." &&
                           operand != ".." && !IsThereAndNoFolder(operand);
    if (shortName) {
        const std::string stem = folders.dictd + "/" + std::string(kFreeDictPrefix) + operand;
        // FreeDict is looked up first, so it wins over a trans list of the same name.
        if (IsThereAndNoFolder(stem + std::string(kIndexSuffix))) return FreeDictAt(stem);
        const std::string trans = folders.trans + "/" + operand;
        if (IsThereAndNoFolder(trans)) return SourceAtPath(trans);
    }
    return SourceAtPath(operand);
}

std::vector<InstalledSource> InstalledSources(const SourceFolders& folders) {
    std::vector<InstalledSource> trans, freedict;
    ListFolder(folders.trans, [&](const std::string& name, const std::string& path) {
        trans.push_back({name, path});
    });
    ListFolder(folders.dictd, [&](const std::string& name, const std::string& path) {
        const std::string_view file = name;
        if (!file.starts_with(kFreeDictPrefix) || !file.ends_with(kIndexSuffix)) return;
        const std::string_view stem = file.substr(0, file.size() - kIndexSuffix.size());
        // Cutting the file name off the path leaves the folder with its final "/", so stem and
        // suffix can follow directly.
        const std::string folder = path.substr(0, path.size() - name.size());
        if (!IsThereAndNoFolder(folder + std::string(stem) + std::string(kDictzipSuffix)) &&
            !IsThereAndNoFolder(folder + std::string(stem) + std::string(kDictSuffix)))
            return;
        freedict.push_back({std::string(stem.substr(kFreeDictPrefix.size())), path});
    });
    const auto byName = [](const InstalledSource& a, const InstalledSource& b) {
        return a.name < b.name;
    };
    std::sort(trans.begin(), trans.end(), byName);
    std::sort(freedict.begin(), freedict.end(), byName);
    trans.insert(trans.end(), freedict.begin(), freedict.end());
    return trans;
}

}  // namespace wb
