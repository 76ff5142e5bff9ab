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
    ResultLine result;
    while (!file.atEnd()) {
        if (matcher.match(file.readLine(), result)) receiver(result);
    }
    file.close();
}

}  // namespace wb
