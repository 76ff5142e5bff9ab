#pragma once
// What the importer makes for a dictionary added beside the default list, and takes away
// again: its menu entry, and the rule that refuses a list of almost nothing.
#include <cstddef>
#include <string>
#include <vector>

#include "added_dictionaries.h"

namespace wb {

// A list that kept less than a tenth of its pairs, the rest holding characters Windows-1252
// cannot hold (FreeDict's German–Russian gives 18 lines), is no dictionary to add. Lines and
// pairs count alike here: each line is one pair.
[[nodiscard]] inline bool KeepsAlmostNothing(std::size_t linesKept, std::size_t pairsLeftOut) {
    return linesKept * 9 < pairsLeftOut;
}

// `argument` as one argument of a desktop entry's Exec: quoted when it holds a blank or a
// character the Exec key reserves, with `"`, `` ` ``, `$` and `\` escaped, and "%" doubled;
// then escaped as a desktop entry's string value is.
[[nodiscard]] std::string ExecArgument(const std::string& argument);

// The menu entry of the dictionary `name`: named for its languages in German and English
// ("Offline-Wörterbuch Deutsch–Französisch"), running `launcher NAME`, which starts the window
// in the dictionary's folder.
[[nodiscard]] std::string MenuEntryText(const std::string& name, const std::string& launcher);

// The launcher installed beside this program (woerterbuch-start in its folder).
[[nodiscard]] std::string LauncherBesideThisProgram();

// What was taken away and what was left, as lines for the user.
struct Removal {
    std::vector<std::string> removed;  // the paths removed
    std::vector<std::string> kept;     // why something stays, one line each
};

// Takes away what was made for the added dictionary at `places`: the list and its stamp
// (a list that no stamp describes is the user's own and stays), the saved index of the
// desktop search, the menu entry and the folders left empty. Throws ImportFailure when
// something there cannot be removed.
Removal RemoveDictionary(const AddedDictionary& places);

}  // namespace wb
