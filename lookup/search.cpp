#include "search.h"

#include "line_matcher.h"

namespace wb {

void SearchDictionary(const Text& query, const SearchOptions& options,
                      const ResultReceiver& receiver) {
    SearchDictionary(query, options, receiver, DictionarySource{});
}

void SearchDictionary(const Text& query, const SearchOptions& options,
                      const ResultReceiver& receiver, const DictionarySource& source) {
    LineMatcher matcher(query, options);
    DictionaryFile file(*source.files, source.blockSize);
    file.open(source.path);
    while (!file.atEnd()) matcher.searchLines(file.readLines(), receiver);
    file.close();
}

void SearchDictionary(const Text& query, const SearchOptions& options, FinishingReceiver& receiver,
                      const DictionarySource& source) {
    try {
        SearchDictionary(
            query, options, [&receiver](const ResultLine& line) { receiver.add(line); }, source);
    } catch (...) {
        // The error that ended the search is the one to report: should finishing fail too,
        // that failure is dropped, not the cause.
        try {
            receiver.finish();
        } catch (...) {
        }
        throw;
    }
    receiver.finish();
}

}  // namespace wb
