// Feeds the search and the plain reference model the same word list and query under every
// option set, read in blocks of a chosen size and with a chosen read failing, and stops on
// any difference in the delivered lines or the error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "collecting_receiver.h"
#include "memory_file_system.h"
#include "reference_search.h"
#include "search.h"

namespace {

[[noreturn]] void Differ(const char* what) {
    std::fprintf(stderr, "search and reference differ: %s\n", what);
    std::abort();
}

}  // namespace

// Input: one byte for the block size, one for the failing read (0: none), one for the
// query's length, the query, then the word list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t blockSize = 1 + data[0] % 64;
    const int failingRead = data[1] % 4 == 0 ? data[1] / 4 : 0;
    // Up to 63 bytes, so that long periodic queries reach the search's Two-Way fallback.
    const std::size_t queryLength = std::min<std::size_t>(data[2] % 64, size - 3);
    const wb::Text query(reinterpret_cast<const char*>(data + 3), queryLength);
    const std::string content(reinterpret_cast<const char*>(data + 3 + queryLength),
                              size - 3 - queryLength);

    for (int mode = 0; mode < 8; ++mode) {
        const wb::SearchOptions options{(mode & 1) != 0, (mode & 2) != 0, (mode & 4) != 0};
        wb::test::MemoryFileSystem files;
        files.content = content;
        files.blockSize = blockSize;
        files.failReadNumber = failingRead;
        wb::test::CollectingReceiver receiver;
        // Alive until the end: the search itself must release the file.
        wb::DictionaryFile file(files, blockSize);
        bool failed = false;
        try {
            wb::SearchDictionary(query, options, receiver, file);
        } catch (const wb::DictionaryIoError& error) {
            if (error.number() != 1000 + EIO) Differ("error number");
            failed = true;
        }
        if (files.isOpen) Differ("the file was left open");
        if (failed != (failingRead != 0 && files.reads >= failingRead)) Differ("error or none");
        const std::string seen =
            failed ? wb::test::DecidedBeforeFailure(content, files.bytesRead) : content;
        if (receiver.lines != wb::test::ReferenceSearch(seen, query, options))
            Differ("delivered lines");
    }
    return 0;
}
