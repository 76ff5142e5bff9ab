#include "parallel_trans_list.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace wb {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kBlocksAheadPerThread = 2;
// A block of a source built to pair many words with many others can make thousands of times
// its size in pairs ("a; a; ... :: b; b; ..." makes 10,000 pairs of 600 bytes), where a block of
// Debian's list makes about 10,000 in all. A block is cleaned a part at a time until its
// sub-entries hold kMostPairsPerBlock pairs; the rest of it is cleaned by the adding thread,
// in turns of as many, once those are added. So each block held at once stays a few megabytes.
constexpr std::size_t kMostPairsPerBlock = std::size_t{1} << 16;
constexpr std::size_t kPartBytes = std::size_t{4} << 10;

// Where the line that holds byte `at` ends: after its LF, or at the end of the list.
std::size_t EndOfLineAt(std::string_view list, std::size_t at) {
    const std::size_t lineFeed = list.find('\n', at);
    return lineFeed == std::string_view::npos ? list.size() : lineFeed + 1;
}

// The list cut after LFs into blocks of about `blockBytes`. A reader strips a byte order mark
// only from the first line of what it reads, so no later block begins with one.
std::vector<std::string_view> BlocksOf(std::string_view list, std::size_t blockBytes) {
    std::vector<std::string_view> blocks;
    blockBytes = std::max<std::size_t>(blockBytes, 1);
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t last =
            blockBytes >= list.size() - start ? list.size() - 1 : start + blockBytes - 1;
        std::size_t end = EndOfLineAt(list, last);
        while (end < list.size() && list.substr(end).starts_with(kByteOrderMark))
            end = EndOfLineAt(list, end);
        blocks.push_back(list.substr(start, end - start));
        start = end;
    }
    return blocks;
}

struct CleanedBlock {
    CleanedWordList::Prepared subEntries;  // line numbers within what was cleaned
    TransListCounts counts;
    std::string_view rest;  // of the block, not cleaned yet: whole lines, no byte order mark first
    std::exception_ptr failure;
    bool done = false;
};

// Cleans `block` into `cleaned` until it holds kMostPairsPerBlock pairs, and leaves what it
// did not read in cleaned.rest.
void Clean(std::string_view block, CleanedBlock& cleaned) {
    TransListReader reader([&](const SubEntryPair& pair) { cleaned.subEntries.prepare(pair); });
    std::size_t read = 0;
    for (const std::string_view part : BlocksOf(block, kPartBytes)) {
        if (cleaned.subEntries.pairs() >= kMostPairsPerBlock) break;
        reader.feed(part);
        read += part.size();
    }
    reader.finish();
    cleaned.counts = reader.counts();
    cleaned.rest = block.substr(read);
}

// Frees what the sub-entries hold: assigning an empty Prepared would keep the capacity of its
// texts, a block's worth for each block of the list.
void Release(CleanedWordList::Prepared& subEntries) {
    const CleanedWordList::Prepared released = std::move(subEntries);
    subEntries.clear();
}

// Adds the counts of a block whose first line follows `linesBefore` lines.
void AddCounts(TransListCounts& all, const TransListCounts& block, std::size_t linesBefore) {
    if (all.linesWithoutSeparator == 0 && block.linesWithoutSeparator > 0)
        all.firstLineWithoutSeparator = linesBefore + block.firstLineWithoutSeparator;
    if (all.linesWithUnequalCounts == 0 && block.linesWithUnequalCounts > 0)
        all.firstLineWithUnequalCounts = linesBefore + block.firstLineWithUnequalCounts;
    all.sourceLines += block.sourceLines;
    all.dataLines += block.dataLines;
    all.linesWithoutSeparator += block.linesWithoutSeparator;
    all.linesWithUnequalCounts += block.linesWithUnequalCounts;
}

}  // namespace

unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

TransListCounts AddTransListInParallel(std::string_view list, CleanedWordList& words,
                                       const std::function<void()>& afterEachAdd, unsigned threads,
                                       std::size_t blockBytes) {
    const std::vector<std::string_view> blocks = BlocksOf(list, blockBytes);
    std::vector<CleanedBlock> cleaned(blocks.size());
    // A list of one block is cleaned at once by this thread: another would only be waited for.
    const std::size_t workers =
        blocks.size() > 1 ? std::min<std::size_t>(threads, blocks.size()) : 0;
    const std::size_t ahead = workers * kBlocksAheadPerThread;

    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextToClean = 0;
    std::size_t nextToAdd = 0;
    bool stopping = false;

    const auto work = [&] {
        for (;;) {
            std::size_t index;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return stopping || nextToClean >= blocks.size() ||
                           nextToClean < nextToAdd + ahead;
                });
                if (stopping || nextToClean >= blocks.size()) return;
                index = nextToClean++;
            }
            CleanedBlock& block = cleaned[index];
            try {
                Clean(blocks[index], block);
            } catch (...) {
                block.failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                block.done = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::jthread> pool;
    // Stops and joins the threads however this function is left: the pool's members are
    // destroyed, and so joined, after this guard has told them to stop.
    struct Stop {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stopping;
        ~Stop() {
            {
                const std::lock_guard lock(mutex);
                stopping = true;
            }
            changed.notify_all();
        }
    };
    const Stop stop{mutex, changed, stopping};
    // Where the system gives fewer threads, those it gave clean, or none and this one.
    try {
        for (std::size_t i = 0; i < workers; ++i) pool.emplace_back(work);
    } catch (const std::system_error&) {
    }
    const bool alone = pool.empty();

    TransListCounts counts;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        CleanedBlock& block = cleaned[index];
        if (alone) {
            Clean(blocks[index], block);
        } else {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return block.done; });
        }
        if (block.failure) std::rethrow_exception(block.failure);
        for (;;) {
            const std::size_t linesBefore = counts.sourceLines;
            for (std::size_t subEntry = 0; subEntry < block.subEntries.size(); ++subEntry) {
                words.add(block.subEntries, subEntry, linesBefore);
                if (afterEachAdd) afterEachAdd();
            }
            AddCounts(counts, block.counts, linesBefore);
            Release(block.subEntries);
            if (block.rest.empty()) break;
            Clean(block.rest, block);
        }
        {
            const std::lock_guard lock(mutex);
            nextToAdd = index + 1;
        }
        changed.notify_all();
    }
    return counts;
}

}  // namespace wb
