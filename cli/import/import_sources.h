#pragma once

#include <string>
#include <vector>

namespace wb {

// Where Debian installs the lists the importer reads.
struct SourceFolders {
    std::string trans = WB_TRANS_FOLDER;     // trans-de-en: "de-en"
    std::string dictd = "/usr/share/dictd";  // dict-freedict-*: "freedict-deu-ita.index" ...
};

struct ImportSource {
    enum class Format { TransList, FreeDict };

    Format format = Format::TransList;
    std::string path;      // the list, or the FreeDict index
    std::string dataPath;  // the FreeDict article data (.dict.dz or .dict)
    // FreeDict: the headwords are not German but the translations are ("eng-deu"), so the
    // two change sides: German stands on the left.
    bool germanTranslations = false;
};

// What SOURCE names: a path when it holds a "/" or names an existing file, otherwise the
// short name of an installed list ("de-en", "deu-ita"). A path ending in ".index", ".dict.dz"
// or ".dict" is a FreeDict dictionary, found by its index and its data beside each other;
// any other path is a list in trans-de-en's format. A FreeDict file name "freedict-eng-deu"
// or "eng-deu" tells its languages. A short name that matches nothing stays a path, so that
// opening it reports it missing.
ImportSource ResolveSource(const std::string& operand, const SourceFolders& folders = {});

struct InstalledSource {
    std::string name;  // the short name
    std::string path;
};

// The lists installed in `folders`, trans lists first, each sorted by name.
std::vector<InstalledSource> InstalledSources(const SourceFolders& folders = {});

}  // namespace wb
