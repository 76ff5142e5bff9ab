// Feeds any file as a saved search index to ForgivingIndex::Load, and when it is taken, walks
// what the searches read of it: its keys, their places, lines and words.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "forgiving_index.h"
#include "saved_index.h"
#include "scratch_file.h"

namespace {

// The path is built on the first call and kept, so each input a process runs writes over and
// removes the same file.
const std::string& FilePath() {
    static const std::string path = ScratchPath("saved-index");
    return path;
}

// Stops after 256 keys, so a range spanning a large index still costs a bounded amount for each
// query.
void Walk(const wb::ForgivingIndex& index, const wb::ForgivingIndex::Range& range) {
    std::size_t seen = 0;
    for (const wb::ForgivingIndex::Key* key = range.first; key != range.last && seen < 256;
         ++key, ++seen) {
        const std::uint32_t position = index.position(*key);
        // The place is looked up only for a position inside the folded text, and the line starts
        // only for a line below lineCount(). Either bound broken in an index that Load took ends
        // the run.
        if (position >= index.folded().size()) std::abort();
        const wb::KeyPlace place = index.place(position);
        if (place.line >= index.lineCount()) std::abort();
        (void)index.foldedLineStart(place.line);
        (void)index.lineStart(place.line);
        (void)index.nextLineStart(place.line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteScratch(FilePath(), {reinterpret_cast<const char*>(data), size});
    const std::unique_ptr<wb::ForgivingIndex> index =
        wb::ForgivingIndex::Load(FilePath(), FuzzListIdentity());
    ::unlink(FilePath().c_str());
    // A refused file is a proper outcome, not a finding; the scratch file is already gone on both
    // paths.
    if (index == nullptr) return 0;
    for (const char* query : {"", "a", "h", "haus", "zoo"}) {
        Walk(*index, index->beginningWith(query));
        Walk(*index, index->wordEqualTo(query));
        Walk(*index, index->fieldEndingAfter(query));
    }
    for (std::size_t i = 0; i < index->wordCount() && i < 256; ++i) (void)index->word(i);
    index->releaseMappedPages();
    return 0;
}
