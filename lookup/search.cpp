#include "search.h"

#include "line_matcher.h"

namespace wb {

namespace {
void SearchLines(const Text& query, const SearchOptions& options, ResultReceiver& receiver,
                 DictionaryFile& file, const char* path) {
    // The query is prepared before the file is opened.
    LineMatcher matcher(query, options);
    file.open(path);
    while (!file.atEnd())
        if (!matcher.searchLines(file.readLines(), receiver)) break;
    file.close();
}
}  // namespace

void SearchDictionary(const Text& query, const SearchOptions& options, ResultReceiver& receiver,
                      const char* path) {
    DictionaryFile file;
    SearchDictionary(query, options, receiver, file, path);
}

void SearchDictionary(const Text& query, const SearchOptions& options, ResultReceiver& receiver,
                      DictionaryFile& file, const char* path) {
    try {
        SearchLines(query, options, receiver, file, path);
    } catch (...) {
        // The file is released before the error leaves, and the error that ended the search is
        // the one to report: should closing or finishing fail too, that failure is dropped.
        try {
            file.close();  // releases the file even when it fails
        } catch (...) {
        }
        try {
            receiver.finish();
        } catch (...) {
        }
        throw;
    }
    receiver.finish();
}

}  // namespace wb
