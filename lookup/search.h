#pragma once

#include "dictionary_file.h"
#include "dictionary_io_error.h"
#include "search_types.h"
#include "text.h"

namespace wb {

// One pass over the word list at `path`, the one in the current directory unless named: hands
// each matching line to `receiver` as it is found, until the list ends or the receiver answers
// Stop, and calls its finish() once on every way out. Throws DictionaryIoError when the list
// cannot be opened, read or closed, and lets an error of the receiver through; lines delivered
// before an error stay delivered, and the file is released before the error leaves. Should
// finish() fail after an error, the error that ended the search is the one that leaves.
void SearchDictionary(const Text& query, const SearchOptions& options, ResultReceiver& receiver,
                      const char* path = kDictionaryFileName);
// The same through `file`, a reader the caller made (tests make one over a file system that
// fails, or with small blocks); it is opened and closed by the search.
void SearchDictionary(const Text& query, const SearchOptions& options, ResultReceiver& receiver,
                      DictionaryFile& file, const char* path = kDictionaryFileName);

}  // namespace wb
