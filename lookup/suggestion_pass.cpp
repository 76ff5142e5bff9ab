#include "suggestion_pass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "retry_on_interrupt.h"
#include "word_bytes.h"

namespace wb {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
// Read past a block's end to finish its last word: longer than any word that can be near, so
// that a word cut there is too long to be named either way.
constexpr std::size_t kTailBytes = 256;
// A person waits for the answer: the pass takes the processors there are, up to where reading
// from the page cache, not the words, bounds it.
constexpr unsigned kMostThreads = 12;
constexpr char kEndOfData = '\x1A';

class OpenFile {
public:
    explicit OpenFile(const std::string& path)
        : fd_(RetryOnInterrupt([&] {
              return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
          })) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Up to `size` bytes from `offset`, fewer at the end of the file; -1 on an error.
ssize_t ReadAt(int fd, char* to, std::size_t size, std::size_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = RetryOnInterrupt(
            [&] { return ::pread(fd, to + done, size - done, static_cast<off_t>(offset + done)); });
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

struct Block {
    bool endsData = false;  // a Ctrl-Z stands in it: the blocks after it are no part of the list
    bool failed = false;
};

// The words that begin in block `number` of the file: the word that runs into it from the
// block before belongs to that one.
Block ReadBlock(int fd, std::size_t number, std::size_t fileSize, Text& buffer,
                WordSuggestions& words) {
    Block block;
    const std::size_t from = number * kBlockBytes;
    const std::size_t to = std::min(fileSize, from + kBlockBytes);
    const std::size_t lead = from > 0 ? 1 : 0;  // the byte before, to see a word cut at `from`
    const std::size_t readFrom = from - lead;
    buffer.resize(std::min(fileSize, to + kTailBytes) - readFrom);
    const ssize_t got = ReadAt(fd, buffer.data(), buffer.size(), readFrom);
    if (got < 0) {
        block.failed = true;
        return block;
    }
    const std::string_view data(buffer.data(), static_cast<std::size_t>(got));
    std::size_t begin = std::min(lead, data.size());
    if (lead > 0 && !data.empty() && IsWordByte(static_cast<unsigned char>(data[0])))
        while (begin < data.size() && IsWordByte(static_cast<unsigned char>(data[begin]))) ++begin;
    std::size_t end = std::min(to - readFrom, data.size());
    const std::size_t stop = data.substr(0, end).find(kEndOfData, begin);
    if (stop != std::string_view::npos) {
        end = stop;
        block.endsData = true;
    } else {
        while (end < data.size() && IsWordByte(static_cast<unsigned char>(data[end]))) ++end;
    }
    if (begin < end) words.addLine(data.substr(begin, end - begin));
    return block;
}

}  // namespace

std::vector<Suggestion> SuggestFromList(const std::string& path, std::string_view query,
                                        SearchOptions options, std::size_t wanted) {
    const WordSuggestions none(query, wanted, options);
    const OpenFile file(path);
    struct stat status {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    const auto fileSize = static_cast<std::size_t>(status.st_size);
    const std::size_t blockCount = (fileSize + kBlockBytes - 1) / kBlockBytes;

    // One collector per block, joined in the list's order: the threads may take the blocks
    // in any order.
    std::vector<WordSuggestions> words(blockCount, none);
    std::vector<Block> blocks(blockCount);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        Text buffer;
        for (std::size_t number = next++; number < blockCount; number = next++) {
            try {
                blocks[number] = ReadBlock(file.fd(), number, fileSize, buffer, words[number]);
            } catch (const std::bad_alloc&) {
                blocks[number].failed = true;
            }
        }
    };
    const unsigned threads = std::min<std::size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), kMostThreads, blockCount});
    std::vector<std::jthread> helpers;
    for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
    work();
    helpers.clear();

    WordSuggestions joined = none;
    for (std::size_t number = 0; number < blockCount; ++number) {
        if (blocks[number].failed) return {};
        joined.append(words[number]);
        if (blocks[number].endsData) break;
    }
    return joined.suggestions();
}

}  // namespace wb
