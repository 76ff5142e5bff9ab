/*
 * Feeds a word list to one collector, a batch of lines at a time, and returns the words it ends up
 * with.
 */
#include "list_suggestions.h"

#include "dictionary_file.h"
#include "dictionary_io_error.h"
#include "line_ends.h"
#include "word_suggestions.h"

namespace wb {

std::vector<Text> SuggestionsFromList(const std::string& path, const Text& query,
                                      std::size_t wanted) {
    WordSuggestions suggestions(query, wanted);
    try {
        DictionaryFile file;
        file.open(path.c_str());
        while (!file.atEnd())
            ForEachLine(file.readLines(),
                        [&](std::string_view line) { suggestions.addLine(line); });
        file.close();
    } catch (const DictionaryIoError&) {
        // A read that fails halfway also discards what was gathered so far, so part of a list
        // gives no suggestions.
        return {};
    }
    return suggestions.words();
}

}  // namespace wb
