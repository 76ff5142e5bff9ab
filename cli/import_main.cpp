// woerterbuch-import: makes the word list woerter.txt from Debian's German-English list or a
// FreeDict dictionary.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "added_dictionary.h"
#include "atomic_file.h"
#include "cleaned_word_list.h"
#include "freedict_reader.h"
#include "full_list_conversion.h"
#include "import_failure.h"
#include "import_sources.h"
#include "list_notes.h"
#include "list_stamp.h"
#include "parallel_trans_list.h"
#include "parts_in_parallel.h"
#include "path_checks.h"
#include "program_manners.h"
#include "retry_on_interrupt.h"
#include "source_bytes.h"

namespace {

using wb::ImportFailure;

constexpr const char* kUsage =
    "Usage: woerterbuch-import [--force] [--full] [SOURCE] [TARGET]\n"
    "       woerterbuch-import --update [SOURCE] [TARGET]\n"
    "       woerterbuch-import --list\n"
    "       woerterbuch-import --add NAME | --remove NAME\n"
    "Makes a word list for woerterbuch-lookup from Debian's German-English list\n"
    "(package trans-de-en: UTF-8 lines \"German :: English\", sub-entries separated by\n"
    "\" | \") or from a FreeDict dictionary (packages dict-freedict-*: dictd's .index\n"
    "and .dict.dz). Each line is \"German|English\" in Windows-1252, ended by CR LF.\n"
    "By default every German synonym of a sub-entry is paired with every English one\n"
    "(synonyms are separated by \"; \", in FreeDict by \", \"), without the notes\n"
    "{...}, [...], (...), <...> and /.../, a verb without placeholder objects only\n"
    "(\"etw. kaufen\" and \"to buy sth.\" become \"kaufen\" and \"to buy\"); every\n"
    "pair once. The main translation of a word comes first: lines of two single\n"
    "words by how many sub-entries (FreeDict: articles) hold both words, then by\n"
    "FreeDict's order of senses, then the shortest first, so that a search shows a\n"
    "word before its compounds and phrases. German stands on the left where it is\n"
    "one of the two languages. A pair with a character Windows-1252 cannot hold, or\n"
    "with \"|\" on the left, CR, LF, Ctrl-Z or NUL, is left out and counted.\n"
    "  SOURCE   the list to read: a path, or an installed list's short name such as\n"
    "           de-en or deu-ita (default: " WB_DEFAULT_IMPORT_SOURCE
    ")\n"
    "  TARGET   the word list to write (default: ./woerter.txt)\n"
    "  --full   trans-de-en only: one line per sub-entry pair with all its grammar\n"
    "           notes, in the order of SOURCE; characters Windows-1252 cannot hold,\n"
    "           malformed UTF-8, \"|\" in the German side, CR, Ctrl-Z and NUL become\n"
    "           \"?\"\n"
    "  --force  replace TARGET when it exists; without it, TARGET is not touched\n"
    "  --update make TARGET as the launcher and the desktop search do: when it is\n"
    "           missing, or when the stamp beside it (TARGET.stamp) says an older\n"
    "           importer made it; each time a new stamp is left. A TARGET that no stamp\n"
    "           describes is the user's own and is never touched\n"
    "  --list   print the installed lists: short name, path, and \"added\" for those\n"
    "           added as dictionaries of their own\n"
    "  --add NAME     add the installed list NAME (see --list) as a dictionary of its\n"
    "           own beside the default list: made as --update makes it, in\n"
    "           $XDG_DATA_HOME/woerterbuch/NAME/woerter.txt, with a menu entry; searched\n"
    "           by woerterbuch-lookup -d NAME and by the desktop search. A list that\n"
    "           keeps less than a tenth of its pairs in Windows-1252 is refused\n"
    "  --remove NAME  take the dictionary NAME away with everything made for it: its\n"
    "           list and stamp, the desktop search's index of it and its menu entry\n"
    "  -h, --help  print this help\n"
    "  --version   print the program's name and version\n"
    "Skipped with a warning: trans-de-en lines without \" :: \" and the surplus\n"
    "sub-entries of a side that has more than the other; FreeDict index lines that\n"
    "point outside the articles or to overlapping ones. TARGET appears whole or not\n"
    "at all: it is written to an unnamed file in its folder, flushed to the disk and\n"
    "only then given its name, so a failed or killed import leaves no partial word\n"
    "list behind, and no temporary file where the file system has unnamed files.\n"
    "A source of which no line could be made leaves TARGET untouched. A sub-entry\n"
    "pairs at most 10000 synonyms; the pairs beyond are skipped with a warning.\n"
    "Exit status: 0 when the word list was written (even if the summary could not\n"
    "be printed), 1 when the import failed, 2 on a usage error, when TARGET exists\n"
    "and --force is not given, or when TARGET is SOURCE itself.\n";

constexpr const char* kProgram = "woerterbuch-import";
constexpr const char* kDefaultTarget = "./woerter.txt";

struct Arguments {
    bool force = false;
    bool update = false;
    bool full = false;
    bool list = false;
    bool help = false;
    bool version = false;
    // Set by the first option or operand that is no --add or --remove.
    bool otherThanDictionary = false;
    std::string add;
    std::string remove;
    // --add: a list that keeps almost none of its pairs in Windows-1252 is refused.
    bool refuseAlmostNothing = false;
    int operands = 0;
    std::string source = WB_DEFAULT_IMPORT_SOURCE;
    std::string target = kDefaultTarget;
};

// Fills `arguments`; on a usage error, returns what was wrong.
std::optional<std::string> ParseArguments(int argc, char** argv, Arguments& arguments) {
    bool optionsEnded = false;
    bool otherOption = false;
    // The NAME of --add or --remove: attached with "=", else the next argument.
    const auto takeName = [&](int& i, std::string_view argument, std::string_view option,
                              std::string& name) -> std::optional<std::string> {
        if (argument.size() > option.size()) name = argument.substr(option.size() + 1);
        else if (i + 1 < argc) name = argv[++i];
        else return std::string(option) + " needs the NAME of an installed list (see --list)";
        if (name.empty())
            return std::string(option) + " needs the NAME of an installed list (see --list)";
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--add" || argument.starts_with("--add=")) {
                if (auto error = takeName(i, argument, "--add", arguments.add)) return error;
                continue;
            }
            if (argument == "--remove" || argument.starts_with("--remove=")) {
                if (auto error = takeName(i, argument, "--remove", arguments.remove)) return error;
                continue;
            }
            if (argument != "--help" && argument != "-h" && argument != "--version")
                arguments.otherThanDictionary = true;
            if (argument == "--") optionsEnded = true;
            else if (argument == "--force") arguments.force = otherOption = true;
            else if (argument == "--full") arguments.full = otherOption = true;
            else if (argument == "--update") arguments.update = otherOption = true;
            else if (argument == "--list") arguments.list = true;
            else if (argument == "--help" || argument == "-h") arguments.help = true;
            else if (argument == "--version") arguments.version = true;
            else return "unknown option " + std::string(argument);
            continue;
        }
        arguments.otherThanDictionary = true;
        if (argument.empty()) return "an empty operand: SOURCE and TARGET name files";
        if (arguments.operands == 0) arguments.source = argument;
        else if (arguments.operands == 1) arguments.target = argument;
        else
            return "one operand too many: \"" + std::string(argument) +
                   "\" after SOURCE and TARGET";
        ++arguments.operands;
    }
    if (!arguments.add.empty() && !arguments.remove.empty())
        return "--add and --remove: one at a time";
    if ((!arguments.add.empty() || !arguments.remove.empty()) && arguments.otherThanDictionary)
        return std::string(arguments.add.empty() ? "--remove" : "--add") +
               " takes a NAME and nothing else";
    if (arguments.list && (arguments.operands > 0 || otherOption))
        return "--list takes no SOURCE, TARGET, --force, --full or --update";
    if (arguments.update && (arguments.force || arguments.full))
        return "--update makes the list as the launcher does: not with --force or --full";
    return std::nullopt;
}

// A line of the importer's own for stderr, named after it as the tools of the system do.
std::string Message(const std::string& text) { return std::string(kProgram) + ": " + text + "\n"; }

void PrintMessage(const std::string& text) { std::fputs(Message(text).c_str(), stderr); }

const char* Plural(std::size_t count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

// What an import has to say when it is done: the summary for stdout, warnings for stderr.
struct Report {
    std::string summary;
    std::string warnings;
    std::size_t lines = 0;
    std::size_t leftOutOfCharset = 0;  // pairs with characters Windows-1252 cannot hold
};

void Warn(Report& report, const std::string& source, const std::string& message) {
    report.warnings += Message(source + ": " + message);
}

void WarnAboutTransList(Report& report, const std::string& source,
                        const wb::TransListCounts& counts) {
    if (counts.linesWithoutSeparator * 2 > counts.dataLines)
        Warn(report, source,
             "most of its lines (" + std::to_string(counts.linesWithoutSeparator) + " of " +
                 std::to_string(counts.dataLines) +
                 ") are not \"German :: English\"; is it a list in trans-de-en's format?");
    if (counts.linesWithoutSeparator > 0)
        Warn(report, source,
             "skipped " + std::to_string(counts.linesWithoutSeparator) + " " +
                 Plural(counts.linesWithoutSeparator, "line", "lines") +
                 " without \" :: \" (the first is line " +
                 std::to_string(counts.firstLineWithoutSeparator) + ")");
    if (counts.linesWithUnequalCounts > 0)
        Warn(report, source,
             std::to_string(counts.linesWithUnequalCounts) + " " +
                 Plural(counts.linesWithUnequalCounts, "line", "lines") +
                 " with different numbers of German and English alternatives, the surplus ones "
                 "skipped (the first is line " +
                 std::to_string(counts.firstLineWithUnequalCounts) + ")");
}

void WarnAboutLeftOut(Report& report, const std::string& source, const wb::LeftOutPairs& leftOut,
                      const std::string& what) {
    if (leftOut.count == 0) return;
    std::string named;
    for (const std::string& where : leftOut.firstSources)
        named += (named.empty() ? "" : ", ") + where;
    Warn(report, source,
         "left out " + std::to_string(leftOut.count) + " " +
             Plural(leftOut.count, "pair", "pairs") + " " + what + " (the first from " + named +
             ")");
}

void WarnAboutCleaning(Report& report, const std::string& source,
                       const wb::CleanedWordList& words) {
    WarnAboutLeftOut(report, source, words.notInWindows1252(),
                     "with characters Windows-1252 cannot hold");
    WarnAboutLeftOut(report, source, words.breakingTheLine(),
                     "with a byte that would break the word list's line (\"|\" in the left word, "
                     "CR, LF, Ctrl-Z or NUL)");
    const wb::LeftOutPairs& cut = words.cutSubEntries();
    if (cut.count > 0)
        Warn(report, source,
             std::to_string(cut.count) + " " +
                 Plural(cut.count, "sub-entry makes", "sub-entries make") + " more than " +
                 std::to_string(wb::CleanedWordList::kMostPairsPerSubEntry) +
                 " pairs of synonyms; only the first " +
                 std::to_string(wb::CleanedWordList::kMostPairsPerSubEntry) +
                 " of each were taken" + " (the first from " + cut.firstSources.front() + ")");
}

void WarnAboutFreeDict(Report& report, const std::string& index, const wb::FreeDictCounts& counts) {
    if (counts.brokenIndexLines * 2 > counts.indexLines)
        Warn(report, index,
             "most of its index lines (" + std::to_string(counts.brokenIndexLines) + " of " +
                 std::to_string(counts.indexLines) + ") are broken; is it a dictd index?");
    if (counts.brokenIndexLines > 0)
        Warn(report, index,
             "skipped " + std::to_string(counts.brokenIndexLines) + " broken index " +
                 Plural(counts.brokenIndexLines, "line", "lines") + " (the first is line " +
                 std::to_string(counts.firstBrokenIndexLine) + ")");
}

wb::Text ConvertFull(const std::string& bytes, const std::string& source, Report& report) {
    wb::WordListConverter converter;
    wb::Text list;
    list.reserve(bytes.size() + bytes.size() / 8);
    converter.feed(bytes, list);
    converter.finish(list);
    WarnAboutTransList(report, source, converter.readerCounts());
    report.lines = converter.linesWritten();
    report.summary = std::to_string(converter.linesWritten()) + " " +
                     Plural(converter.linesWritten(), "line", "lines") + " written, " +
                     std::to_string(converter.charactersReplaced()) + " " +
                     Plural(converter.charactersReplaced(), "character", "characters") +
                     " replaced\n";
    return list;
}

// A source that makes more lines than any dictionary is refused before they fill the memory.
void RefuseTooLarge(const wb::CleanedWordList& words, const std::string& source) {
    if (!words.tooLarge()) return;
    throw ImportFailure(ImportFailure::kFailed,
                        "cannot read " + source + ": it makes more than " +
                            std::to_string(wb::CleanedWordList::kMostLines) + " lines or " +
                            wb::InMebibytes(wb::CleanedWordList::kMostLineBytes) +
                            " of a word list, more than any dictionary");
}

// The list, and its side file of notes in `notes`.
wb::Text ConvertCleaned(const wb::ImportSource& source, Report& report, wb::Text& notes) {
    wb::CleanedWordList words;
    if (source.format == wb::ImportSource::Format::FreeDict) {
        const std::string index = wb::ReadWholeFile(source.path);
        std::string data = wb::ReadWholeFile(source.dataPath, wb::kMostArticleBytes);
        if (std::string_view(source.dataPath).ends_with(".dz"))
            data = wb::InflateGzip(data, source.dataPath);
        wb::FreeDictReader reader(index, data);
        reader.read([&](const wb::FreeDictArticle& article) {
            words.add(article, source.germanTranslations);
            RefuseTooLarge(words, source.path);
        });
        WarnAboutFreeDict(report, source.path, reader.counts());
    } else {
        const std::string bytes = wb::ReadWholeFile(source.path);
        words.reserveFor(bytes.size());
        // Preparing a sub-entry (cleaning it, making its lines and hashing them) takes about
        // four times as long as adding it: four threads prepare as fast as one adds, and more
        // would only wait, each holding some megabytes of its own. On a single processor
        // threads would only take turns.
        constexpr unsigned kPreparingThreads = 4;
        const wb::TransListCounts counts = wb::AddTransListInParallel(
            bytes, words, [&] { RefuseTooLarge(words, source.path); },
            std::min(wb::UsableProcessors() - 1, kPreparingThreads));
        WarnAboutTransList(report, source.path, counts);
    }
    WarnAboutCleaning(report, source.path, words);
    const std::size_t leftOut = words.notInWindows1252().count + words.breakingTheLine().count;
    report.lines = words.lines();
    report.leftOutOfCharset = words.notInWindows1252().count;
    report.summary = std::to_string(words.lines()) + " " + Plural(words.lines(), "line", "lines") +
                     " written, " + std::to_string(leftOut) + " left out\n";
    wb::Text list;
    // A small list sorts its notes in milliseconds, less than a thread takes to start.
    constexpr std::size_t kLinesWorthAThread = 100'000;
    const unsigned processors = wb::UsableProcessors();
    if (processors == 1 || words.lines() < kLinesWorthAThread) {
        words.write(list);
        words.writeNotes(notes);
    } else {
        // The side file is sorted by the lines' bytes, the list by their rank, side by side,
        // each on half the processors; past a few, merging the sorted runs takes longer than
        // sorting them.
        constexpr unsigned kMostThreadsEach = 4;
        const unsigned each = std::clamp(processors / 2, 1u, kMostThreadsEach);
        wb::RunSideBySide(2, [&](std::size_t part) {
            if (part == 0) words.write(list, each);
            else words.writeNotes(notes, each);
        });
    }
    return list;
}

// A word list written over its own source would destroy it: the same file, also through
// another name or link, is refused.
void RefuseToWriteOverTheSource(const wb::ImportSource& source, const std::string& target) {
    struct stat targetStatus {};
    if (::stat(target.c_str(), &targetStatus) != 0) return;
    for (const std::string& path : {source.path, source.dataPath}) {
        struct stat status {};
        if (path.empty() || ::stat(path.c_str(), &status) != 0) continue;
        if (status.st_dev == targetStatus.st_dev && status.st_ino == targetStatus.st_ino)
            throw ImportFailure(
                ImportFailure::kUsageError,
                target + " is the source " + path + " itself; the word list would destroy it");
    }
}

// A SOURCE without a "/" that names neither an installed list nor a file here is most likely
// a short name mistyped or not installed: the list of installed ones helps more than "no such
// file".
void RefuseAnUnknownName(const std::string& operand, const wb::ImportSource& source) {
    if (operand.find('/') != std::string::npos || !wb::IsMissing(source.path)) return;
    throw ImportFailure(ImportFailure::kFailed,
                        operand +
                            ": no installed list has this name and no file here either; "
                            "'woerterbuch-import --list' shows the installed lists");
}

// Called with the status of the new word list once it is complete, before it is put in place.
using BeforeCommit = std::function<void(const struct stat& list)>;

Report Import(const Arguments& arguments, bool replace, const BeforeCommit& beforeCommit = {}) {
    // A mistyped name first: --force would not help with it.
    const wb::ImportSource source = wb::ResolveSource(arguments.source);
    RefuseAnUnknownName(arguments.source, source);
    if (!replace) {
        struct stat status {};
        if (::lstat(arguments.target.c_str(), &status) == 0)
            throw ImportFailure(ImportFailure::kUsageError,
                                arguments.target + " exists; use --force to replace it");
    }
    if (arguments.full && source.format != wb::ImportSource::Format::TransList)
        throw ImportFailure(ImportFailure::kUsageError,
                            "--full reads only lists in trans-de-en's format, not " + source.path);
    RefuseToWriteOverTheSource(source, arguments.target);
    Report report;
    // A list with all its notes needs no side file: an empty one replaces that of a list before.
    wb::Text notes;
    const wb::Text list = arguments.full
                              ? ConvertFull(wb::ReadWholeFile(source.path), source.path, report)
                              : ConvertCleaned(source, report, notes);
    if (notes.empty()) notes = wb::kListNotesHeader;
    // An empty word list in place of a good one would look like a list to every program.
    if (report.lines == 0) {
        std::fputs(report.warnings.c_str(), stderr);
        throw ImportFailure(ImportFailure::kFailed, "no line of a word list could be made from " +
                                                        source.path + ", so " + arguments.target +
                                                        " was not touched");
    }
    if (arguments.refuseAlmostNothing &&
        wb::KeepsAlmostNothing(report.lines, report.leftOutOfCharset)) {
        std::fputs(report.warnings.c_str(), stderr);
        throw ImportFailure(
            ImportFailure::kFailed,
            source.path + " gives only " + std::to_string(report.lines) + " " +
                Plural(report.lines, "line", "lines") + ": " +
                std::to_string(report.leftOutOfCharset) +
                " pairs hold characters Windows-1252 cannot hold and were left out, so a list of "
                "so little is not added");
    }
    wb::AtomicFile file(arguments.target);
    // The side file is written beside the list where the list's file is unnamed: a named one
    // must be the only one the signal handlers know of. A side file that cannot be written
    // fails the import only once the list is in place, as it would after it.
    std::optional<wb::AtomicFile> notesFile;
    std::exception_ptr notesFailure;
    if (file.unnamed()) {
        try {
            notesFile.emplace(wb::NotesPathOf(arguments.target));
            if (!notesFile->unnamed()) notesFile.reset();
        } catch (...) {
            notesFailure = std::current_exception();
        }
    }
    wb::RunSideBySide(notesFile ? 2u : 1u, [&](std::size_t part) {
        if (part == 0) {
            file.write(list);
            return;
        }
        try {
            notesFile->write(notes);
        } catch (...) {
            notesFailure = std::current_exception();
        }
    });
    if (beforeCommit) beforeCommit(file.seal());
    file.commit(replace);
    if (notesFailure) std::rethrow_exception(notesFailure);
    // The notes follow the list: a side file that misses lines of it only shows fewer notes.
    if (!notesFile) {
        notesFile.emplace(wb::NotesPathOf(arguments.target));
        notesFile->write(notes);
    }
    notesFile->commit(true);
    return report;
}

// Holds an exclusive lock on a folder while alive, so that two updates of the lists in it, by
// the launcher and the desktop search at the same moment, take turns.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // Without the folder the import fails and says so; there is nothing to guard. Where
        // the file system has no locks, the updates run as they come.
        if (fd_ >= 0 && wb::RetryOnInterrupt([&] { return ::flock(fd_, LOCK_EX); }) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

// --update: the word list the launcher and the desktop search keep for the user. Made when
// there is none and made again when its stamp says an older importer made it, or when an
// update was killed before the list's notes followed it, each time with a new stamp; a list
// that no stamp describes is the user's own and is never touched.
Report Update(const Arguments& arguments) {
    const FolderLock lock(wb::FolderOf(arguments.target));
    const wb::StampedList state = wb::CheckStampedList(arguments.target);
    const std::string stampPath = wb::StampPathOf(arguments.target);
    const auto writeStamp = [&](const wb::ListStamp& stamp) {
        wb::AtomicFile file(stampPath);
        file.write(stamp.text());
        file.commit(true);
    };
    bool remake = state == wb::StampedList::Outdated;
    if (state == wb::StampedList::UpToDate) {
        // An update killed after its list was in place: the stamp still names the list as the
        // next one, and now gets the list's own stamp.
        struct stat list {};
        const std::optional<wb::ListStamp> stamp = wb::ReadStamp(stampPath);
        const bool killedAfterList = stamp && stamp->next &&
                                     ::lstat(arguments.target.c_str(), &list) == 0 &&
                                     !stamp->describes(list) && stamp->next->describes(list);
        if (killedAfterList)
            writeStamp(wb::ListStamp::For(list, wb::ResolveSource(arguments.source).path));
        // Killed before they followed the list, the notes are those of the list before, or
        // none: both are made again, which every later update would leave as they are. A
        // source that is gone since leaves them so, as it leaves an up-to-date list.
        if ((!killedAfterList && !wb::IsMissing(wb::NotesPathOf(arguments.target))) ||
            wb::IsMissing(wb::ResolveSource(arguments.source).path))
            return Report{};
        remake = true;
    }
    if (state == wb::StampedList::Own) {
        Report report;
        report.warnings = Message(arguments.target +
                                  " exists and no stamp of an import describes it, so it is the "
                                  "user's own list and stays as it is");
        return report;
    }
    // The stamp names the new list before the list is there: a new list's stamp is written
    // at once, an outdated list's stamp gains the new one beside the old, and the new list's
    // own stamp follows once it is in place (see ListStamp).
    const std::string source = wb::ResolveSource(arguments.source).path;
    std::optional<wb::ListStamp> stamp;
    bool stampWritten = false;
    Report report = Import(arguments, remake, [&](const struct stat& list) {
        stamp = wb::ListStamp::For(list, source);
        const std::optional<wb::ListStamp> old = remake ? wb::ReadStamp(stampPath) : std::nullopt;
        writeStamp(old ? old->WithNext(list) : *stamp);
        stampWritten = !old;
    });
    if (!stampWritten) writeStamp(*stamp);
    return report;
}

// The installed list `name` as --list shows it; fails, pointing to --list, for any other.
wb::InstalledSource InstalledNamed(const std::string& name) {
    for (const wb::InstalledSource& source : wb::InstalledSources())
        if (source.name == name) return source;
    throw ImportFailure(ImportFailure::kFailed,
                        name +
                            ": no installed list has this name; 'woerterbuch-import --list' "
                            "shows the installed lists");
}

wb::AddedDictionary PlacesOf(const std::string& name) {
    const wb::AddedDictionary places = wb::DictionaryPlaces(name);
    if (!wb::IsDictionaryName(name))
        throw ImportFailure(ImportFailure::kFailed,
                            name +
                                ": no installed list has this name; 'woerterbuch-import --list' "
                                "shows the installed lists");
    if (places.folder.empty())
        throw ImportFailure(ImportFailure::kFailed,
                            "HOME is not set to an absolute path, so there is no folder for the "
                            "dictionary");
    return places;
}

// Makes `folder` and the folders above it that are missing, as the user's alone.
void MakeFolder(const std::string& folder) {
    const mode_t previousMask = ::umask(077);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ::umask(previousMask);
    if (error)
        throw ImportFailure(ImportFailure::kFailed,
                            "cannot create the folder " + folder + ": " + error.message());
}

// --add NAME: the installed list NAME made into a dictionary of its own folder, kept as
// --update keeps the default list, with a menu entry that starts the window there.
Report AddDictionary(const Arguments& arguments) {
    const wb::InstalledSource installed = InstalledNamed(arguments.add);
    const wb::AddedDictionary places = PlacesOf(arguments.add);
    if (wb::ResolveSource(installed.path).path == wb::ResolveSource(WB_DEFAULT_IMPORT_SOURCE).path)
        throw ImportFailure(ImportFailure::kUsageError,
                            arguments.add +
                                " is the default list, which the programs search without a "
                                "dictionary named; it needs no adding");
    const bool folderWasThere = !wb::IsMissing(places.folder);
    MakeFolder(places.folder);
    Arguments update = arguments;
    update.update = true;
    update.refuseAlmostNothing = true;
    update.source = installed.path;
    update.target = places.wordList;
    Report report;
    try {
        report = Update(update);
    } catch (...) {
        // A refused list leaves no folder behind that would look like a dictionary.
        if (!folderWasThere) ::rmdir(places.folder.c_str());
        throw;
    }
    MakeFolder(wb::FolderOf(places.menuEntry));
    wb::AtomicFile entry(places.menuEntry);
    entry.write(wb::MenuEntryText(arguments.add, wb::LauncherBesideThisProgram()));
    entry.commit(true);
    const wb::LanguagePair languages = wb::LanguagesOf(arguments.add);
    report.summary += arguments.add + " (" + languages.english +
                      ") is added: woerterbuch-lookup -d " + arguments.add +
                      " WORD searches it, the desktop search answers from it too, and the menu "
                      "entry \"Offline-Wörterbuch " +
                      languages.german + "\" starts the window on it\n";
    return report;
}

// --remove NAME: takes away what --add made.
Report RemoveDictionary(const Arguments& arguments) {
    const wb::AddedDictionary places = PlacesOf(arguments.remove);
    const bool indexThere = !places.savedIndex.empty() && !wb::IsMissing(places.savedIndex);
    if (wb::IsMissing(places.folder) && wb::IsMissing(places.menuEntry) && !indexThere)
        throw ImportFailure(ImportFailure::kFailed,
                            arguments.remove +
                                " is not added; 'woerterbuch-import --list' shows which lists "
                                "are");
    const wb::Removal removal = [&] {
        const FolderLock lock(places.folder);
        return wb::RemoveDictionary(places);
    }();
    Report report;
    for (const std::string& path : removal.removed) report.summary += "removed " + path + "\n";
    for (const std::string& why : removal.kept) report.warnings += Message(why);
    return report;
}

int ListSources() {
    const auto sources = wb::InstalledSources();
    if (sources.empty()) {
        PrintMessage("no list is installed; install trans-de-en or a dict-freedict-* package");
        return ImportFailure::kFailed;
    }
    const std::vector<wb::AddedDictionary> added = wb::AddedDictionaries();
    for (const auto& source : sources) {
        const bool isAdded = std::any_of(added.begin(), added.end(), [&](const auto& dictionary) {
            return dictionary.name == source.name;
        });
        std::printf("%-10s %s%s\n", source.name.c_str(), source.path.c_str(),
                    isAdded ? "  added" : "");
    }
    return std::fflush(stdout) == 0 ? 0 : ImportFailure::kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    // Once the word list is in place, a reader of the summary that went away changes nothing:
    // the write fails with EPIPE and is reported.
    std::signal(SIGPIPE, SIG_IGN);
    Arguments arguments;
    if (const auto error = ParseArguments(argc, argv, arguments)) {
        PrintMessage(*error);
        std::fputs(wb::HelpHint(kProgram).c_str(), stderr);
        return ImportFailure::kUsageError;
    }
    if (arguments.help || arguments.version) {
        std::fputs(arguments.help ? kUsage : wb::VersionText(kProgram).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : ImportFailure::kFailed;
    }
    if (arguments.list) return ListSources();
    wb::InstallCleanupHandlers();

    Report report;
    try {
        if (!arguments.add.empty()) report = AddDictionary(arguments);
        else if (!arguments.remove.empty()) report = RemoveDictionary(arguments);
        else report = arguments.update ? Update(arguments) : Import(arguments, arguments.force);
    } catch (const ImportFailure& failure) {
        PrintMessage(failure.what());
        return failure.status;
    } catch (const std::bad_alloc&) {
        PrintMessage(arguments.source + ": not enough memory to make a word list from it");
        return ImportFailure::kFailed;
    } catch (const std::exception& error) {
        PrintMessage(error.what());
        return ImportFailure::kFailed;
    }
    std::fputs(report.warnings.c_str(), stderr);
    // The word list is in place: the import succeeded, whatever happens to its summary.
    if (std::fputs(report.summary.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        const std::string why = std::strerror(errno);
        const std::string done = !arguments.add.empty() ? arguments.add + " was added"
                                 : !arguments.remove.empty()
                                     ? arguments.remove + " was removed"
                                     : "the word list " + arguments.target + " was written";
        PrintMessage(done + ", but the summary could not be printed: " + why);
    }
    return 0;
}
