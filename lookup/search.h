#pragma once

#include <cstddef>
#include <functional>

#include "dictionary_file.h"
#include "dictionary_io_error.h"
#include "file_system.h"
#include "text.h"

namespace wb {

struct SearchOptions {
    bool RespectAccents = true;
    bool RespectCase = true;
    bool WholeWordsOnly = false;
};

// RightPart, " : ", LeftPart.
using ResultLine = Text;
// Called once with each matching line, as soon as it is found.
using ResultReceiver = std::function<void(const ResultLine&)>;

inline constexpr const char* kDictionaryFileName = "woerter.txt";

// Where a search reads from; the defaults are the word list in the current directory.
struct DictionarySource {
    const char* path = kDictionaryFileName;
    FileSystem* files = &HostFileSystem();
    std::size_t blockSize = kDefaultBlockSize;
};

// One pass over the word list; throws DictionaryIoError when it cannot be opened, read or
// closed. Lines delivered before an error stay delivered.
void SearchDictionary(const Text& query, const SearchOptions& options,
                      const ResultReceiver& receiver);
void SearchDictionary(const Text& query, const SearchOptions& options,
                      const ResultReceiver& receiver, const DictionarySource& source);

}  // namespace wb
