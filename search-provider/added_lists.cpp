/*
 * Builds one forgiving search for each added dictionary and passes settings and requests on to all
 * of them. The constructor reads the dictionaries once and prepares the folder of each index;
 * addTo() then offers the searches to the provider, while this object keeps owning them.
 * MakeIndexes() works without such an object: it indexes list after list and reports failure
 * through its status.
 */
#include "added_lists.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base_forms.h"
#include "cp1252.h"
#include "dictionary_io_error.h"
#include "search_provider.h"

namespace wb {

std::string PreparedIndexPath(const std::string& savedIndex) {
    if (!savedIndex.empty()) {
        // mkpath() creates with mode 0777 less the mask, so 077 gives new folders 0700; one that
        // exists keeps its mode. The mask belongs to the whole process, so it is put back at once.
        const mode_t previousMask = ::umask(077);
        QDir().mkpath(QFileInfo(QFile::decodeName(savedIndex.c_str())).absolutePath());
        ::umask(previousMask);
    }
    return savedIndex;
}

int MakeIndexOf(const std::string& listPath, const std::string& savedIndex) {
    // Checked first, so that a missing list is reported as such, with the system's reason, before
    // any indexing starts.
    struct stat status {};
    if (::stat(listPath.c_str(), &status) != 0) {
        std::fprintf(stderr, "woerterbuch-search-provider: there is no word list %s to index: %s\n",
                     listPath.c_str(), std::strerror(errno));
        return 1;
    }
    ForgivingSearch search(
        listPath, [] { return std::make_unique<BaseForms>(std::string()); },
        PreparedIndexPath(savedIndex));
    try {
        search.prepare();
    } catch (const DictionaryIoError& error) {
        std::fprintf(stderr, "woerterbuch-search-provider: cannot index the word list %s: %s\n",
                     listPath.c_str(),
                     Cp1252ToUtf8(DictionaryIoMessageWithCause(error.number())).c_str());
        return 1;
    }
    // A cache that cannot be written makes every later start build the index again.
    if (!search.saveProblem().empty()) {
        // The index was built but is of no use to the next start, so this counts as a failure too.
        std::fprintf(stderr, "woerterbuch-search-provider: the index was not saved: %s\n",
                     search.saveProblem().c_str());
        return 1;
    }
    return 0;
}

AddedListSearches::AddedListSearches(const ForgivingSearch::FormsLoader& loadForms,
                                     FileSystem& files) {
    for (const AddedDictionary& dictionary : AddedDictionaries())
        searches_.emplace_back(
            dictionary.name,
            std::make_unique<ForgivingSearch>(dictionary.wordList, loadForms,
                                              PreparedIndexPath(dictionary.savedIndex), files));
}

void AddedListSearches::addTo(SearchProvider& provider) {
    for (auto& [name, search] : searches_) provider.addList(name, *search);
}

void AddedListSearches::startIndexing() {
    for (auto& named : searches_) named.second->startIndexing();
}

void AddedListSearches::setNotes(const ForgivingSearch::Notes& notes) {
    for (auto& named : searches_) named.second->setNotes(notes);
}

void AddedListSearches::setStopAsked(const std::function<bool()>& stopAsked) {
    for (auto& named : searches_) named.second->setStopAsked(stopAsked);
}

void AddedListSearches::setWaitForFirstQuery(std::chrono::milliseconds wait) {
    for (auto& named : searches_) named.second->setWaitForFirstQuery(wait);
}

void AddedListSearches::releaseMappedPages() const {
    for (const auto& named : searches_) named.second->releaseMappedPages();
}

int AddedListSearches::MakeIndexes() {
    int status = 0;
    // A failure does not end the loop: if the second of three lists fails, the third is still
    // indexed, and the status is 1.
    for (const AddedDictionary& dictionary : AddedDictionaries())
        if (MakeIndexOf(dictionary.wordList, dictionary.savedIndex) != 0) status = 1;
    return status;
}

}  // namespace wb
