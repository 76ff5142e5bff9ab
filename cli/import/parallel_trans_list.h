#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "cleaned_word_list.h"
#include "trans_list_reader.h"

namespace wb {

// Reads a whole trans-de-en list into `words` with the sub-entries cleaned, and made into
// their lines (CleanedWordList::Prepared), on `threads` threads beside the calling one: the list is
// cut into blocks of whole lines, each read and cleaned on its own, and the cleaned sub-entries are
// added by the calling thread in source order. The lines, their order, the notes and the counts,
// line numbers included, are those of one TransListReader fed the whole list and adding each pair
// as it comes.
//
// `afterEachAdd` runs on the calling thread after each sub-entry is added; what it throws ends
// the read (the other threads stop) and leaves this function. With `threads` 0, or a list of
// one block, the calling thread cleans each block itself; no more threads start than there
// are blocks. Blocks are about `blockBytes` long (a line longer than that stays whole); at
// most a few blocks per thread are cleaned ahead of the adding, each up to some tens of
// thousands of pairs (a block that makes more is cleaned in turns), so that the cleaned
// sub-entries held at once stay a few megabytes however the list is built.
TransListCounts AddTransListInParallel(std::string_view list, CleanedWordList& words,
                                       const std::function<void()>& afterEachAdd, unsigned threads,
                                       std::size_t blockBytes = 256 << 10);

// The processors this process may run on (taskset, cgroups), at least 1.
unsigned UsableProcessors();

}  // namespace wb
