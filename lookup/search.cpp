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
    if (matcher.searchesAnywhere()) {
        while (!file.atEnd()) {
            matcher.searchLines(file.readLines(), [&](std::string_view line) {
                const DictionaryEntry entry = splitEntry(line);
                result.clear();
                result.append(entry.RightPart).append(" : ").append(entry.LeftPart);
                receiver(result);
            });
        }
    } else {
        while (!file.atEnd()) {
            if (matcher.match(file.readLine(), result)) receiver(result);
        }
    }
    file.close();
}

}  // namespace wb
