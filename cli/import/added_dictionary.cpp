/*
 * Writes the desktop menu entry of an added dictionary and takes the dictionary's files away
 * again. The entry's command line is built from the launcher and the name, each passed through
 * ExecArgument, which quotes first and then escapes through DesktopValue. Removal goes through two
 * helpers that pass over what is missing, and records in a Removal what went and what stayed;
 * other failures end it through FailWithError.
 */
#include "added_dictionary.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "atomic_file.h"
#include "import_failure.h"
#include "list_notes.h"
#include "list_stamp.h"
#include "path_checks.h"

namespace wb {

namespace {

constexpr std::string_view kExecReserved = " \t\n\"'\\><~|&;$*?#()`";

// The value of a desktop entry's key: a backslash, a line end and a tab are escaped.
std::string DesktopValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        if (c == '\\') value += "\\\\";
        else if (c == '\n') value += "\\n";
        else if (c == '\t') value += "\\t";
        else if (c == '\r') value += "\\r";
        else value += c;
    }
    return value;
}

// Removes `path` when something is there; true when it removed it.
bool RemoveIfThere(const std::string& path) {
    // An empty path counts as nothing to remove, so a place left blank is skipped.
    if (path.empty() || IsMissing(path)) return false;
    if (::unlink(path.c_str()) != 0) FailWithError("cannot remove " + path, errno);
    return true;
}

// Removes the folder when it is empty; says what stays when it is not.
void RemoveFolderIfEmpty(const std::string& folder, Removal& removal) {
    if (folder.empty() || IsMissing(folder)) return;
    // rmdir refuses a folder that still holds something, so no listing is needed beforehand;
    // either errno value below can report that refusal.
    if (::rmdir(folder.c_str()) == 0) {
        removal.removed.push_back(folder);
    } else if (errno == ENOTEMPTY || errno == EEXIST) {
        removal.kept.push_back(folder + " holds files not made for the dictionary and stays");
    } else {
        FailWithError("cannot remove " + folder, errno);
    }
}

}  // namespace

std::string ExecArgument(const std::string& argument) {
    std::string exec;
    // An empty argument needs quotes too, or it would vanish from the command line.
    const bool quoted =
        argument.empty() || argument.find_first_of(kExecReserved) != std::string::npos;
    for (const char c : argument) {
        if (c == '%') exec += "%%";
        else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += {'\\', c};
        else exec += c;
    }
    // The quoting must come before the value escaping, which doubles its backslashes: a$b becomes
    // "a\$b" and then "a\\$b" in the file.
    return DesktopValue(quoted ? "\"" + exec + "\"" : exec);
}

std::string MenuEntryText(const std::string& name, const std::string& launcher) {
    const LanguagePair languages = LanguagesOf(name);
    // Launcher and name are escaped separately, so the blank put between them below stays the
    // separator of two arguments.
    const std::string exec = ExecArgument(launcher);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Offline-Wörterbuch " +
           languages.german +
           "\n"
           "Name[en]=Offline Dictionary " +
           languages.english +
           "\n"
           "GenericName=Wörterbuch\n"
           "GenericName[en]=Dictionary\n"
           "Comment=Wörter nachschlagen, " +
           languages.german +
           ", ohne Internet\n"
           "Comment[en]=Look up words, " +
           languages.english +
           ", without the internet\n"
           "Keywords=Wörterbuch;Übersetzung;" +
           languages.otherGerman +
           ";\n"
           "Keywords[en]=dictionary;translation;" +
           languages.otherEnglish +
           ";\n"
           "Icon=woerterbuch\n"
           "Exec=" +
           exec + " " + ExecArgument(name) +
           "\n"
           "TryExec=" +
           exec +
           "\n"
           "Terminal=false\n"
           "StartupWMClass=woerterbuch\n"
           "Categories=Office;Dictionary;\n";
}

std::string LauncherBesideThisProgram() {
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
    // readlink cuts a long path silently, so a result that fills the buffer counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= self.size())
        FailWithError("cannot tell where this program is installed", errno);
    self.resize(static_cast<std::size_t>(length));
    return FolderOf(self) + "/woerterbuch-start";
}

Removal RemoveDictionary(const AddedDictionary& places) {
    Removal removal;
    const std::string stamp = StampPathOf(places.wordList);
    // Taken before anything is unlinked, since it decides about the stamp and notes after the list
    // itself is gone.
    const StampedList state = CheckStampedList(places.wordList);
    if (state == StampedList::Own) {
        removal.kept.push_back(places.wordList +
                               " is no list the importer made (no stamp describes it), so it is "
                               "the user's own and stays");
    } else if (RemoveIfThere(places.wordList)) {
        removal.removed.push_back(places.wordList);
    }
    if (state != StampedList::Own)
        for (const std::string& made : {stamp, NotesPathOf(places.wordList)})
            if (RemoveIfThere(made)) removal.removed.push_back(made);
    // These go even when the list is the user's own and stays.
    for (const std::string& made : {places.savedIndex, places.menuEntry})
        if (RemoveIfThere(made)) removal.removed.push_back(made);
    // FolderOf turns an empty path into ".", so without this check the current directory would be
    // the one to remove.
    if (!places.savedIndex.empty()) RemoveFolderIfEmpty(FolderOf(places.savedIndex), removal);
    RemoveFolderIfEmpty(places.folder, removal);
    return removal;
}

}  // namespace wb
