#pragma once

#include <cstddef>

#include "dictionary_file.h"
#include "dictionary_io_error.h"
#include "file_system.h"
#include "search_types.h"
#include "text.h"

namespace wb {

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
// The same into a receiver that holds lines back, finished on every way out.
void SearchDictionary(const Text& query, const SearchOptions& options, FinishingReceiver& receiver,
                      const DictionarySource& source = {});

}  // namespace wb
