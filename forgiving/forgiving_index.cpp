#include "forgiving_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>
#include <span>
#include <stdexcept>
#include <thread>
#include <utility>

#include "forgiving_fold.h"
#include "guarded_mapping.h"
#include "line_ends.h"
#include "owned_fd.h"
#include "retry_on_interrupt.h"
#include "search_types.h"
#include "side_by_side.h"
#include "unnamed_files.h"

namespace wb {

namespace {

// The order of bytes that keys are sorted in: CR first, then the bytes that separate words,
// then letters and digits, each group in byte order. Made when compiling, like the table of
// word bytes it is made from.
constexpr std::array<std::uint8_t, 256> kOrder = [] {
    std::array<std::uint8_t, 256> order{};
    int next = 0;
    order[static_cast<unsigned char>(kCarriageReturn)] = static_cast<std::uint8_t>(next++);
    for (int byte = 0; byte < 256; ++byte)
        if (byte != kCarriageReturn && !kWordBytes[byte])
            order[byte] = static_cast<std::uint8_t>(next++);
    for (int byte = 0; byte < 256; ++byte)
        if (kWordBytes[byte]) order[byte] = static_cast<std::uint8_t>(next++);
    return order;
}();

// The byte of each rank of kOrder.
constexpr std::array<std::uint8_t, 256> kByteOfRank = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (int byte = 0; byte < 256; ++byte) bytes[kOrder[byte]] = static_cast<std::uint8_t>(byte);
    return bytes;
}();

// The keys are sorted in groups of the same first two bytes, each by the six bytes after.
constexpr std::size_t kGroups = 1 << 16;
constexpr int kGroupShift = 16;
constexpr int kPassesInGroup = 6;
// A group up to this size is sorted by comparing, in less time than six passes over it take.
constexpr std::size_t kComparedGroup = 64;

// How often building looks whether it is to stop: often enough to stop within milliseconds.
constexpr std::size_t kLinesBetweenStopChecks = 1 << 14;
constexpr std::size_t kComparisonsBetweenStopChecks = 1 << 16;

// The rank of the first letter or digit: bytes ranked below it end a word.
constexpr std::uint8_t kFirstWordRank = kOrder['0'];

// Room for `size` elements that threads fill later, each its own share: unlike a vector's, it
// is not first set to zero by one thread.
template <class T>
class FilledLater {
public:
    FilledLater() = default;
    explicit FilledLater(std::size_t size) : data_(new T[size]), size_(size) {}
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::span<const T> view() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0;
};

}  // namespace

struct ForgivingIndex::Parts {
    FilledLater<char> folded;
    FilledLater<std::uint32_t> lineStarts;
    FilledLater<std::uint32_t> foldedLineStarts;
    FilledLater<Key> keys;
    Text words;
    std::vector<std::uint32_t> wordStarts;
};

namespace {

// The word that starts at `at`: up to the first byte that is no letter or digit.
std::string_view WordFrom(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
    return text.substr(at, end - at);
}

// Where the first line starting at or after `at` starts: after the next CR (and the LF of a
// CR LF), since every CR ends a line.
std::size_t NextLineStart(std::string_view data, std::size_t at) {
    const std::size_t cr = data.find(kCarriageReturn, at);
    if (cr == std::string_view::npos) return data.size();
    return cr + 1 < data.size() && data[cr + 1] == '\n' ? cr + 2 : cr + 1;
}

// One stretch of whole lines, folded by whichever thread took it: positions in its own folded
// text.
struct FoldedStretch {
    Text folded;
    std::vector<std::uint32_t> lineStarts;  // in the list's bytes
    std::vector<std::uint32_t> foldedLineStarts;
    std::vector<std::uint32_t> keys;  // field starts marked
};

// Each thread takes the next of several stretches per thread until none is left, so that a
// thread the system gives less time to takes fewer, and all end about together.
constexpr std::size_t kStretchesPerThread = 4;

// Runs job(0) .. job(count - 1) on `threads` threads, each taking the next job not yet taken.
template <class Job>
void ShareOut(unsigned threads, std::size_t count, const Job& job) {
    std::atomic<std::size_t> next = 0;
    RunSideBySide(std::min<std::size_t>(threads, count), [&](std::size_t) {
        for (std::size_t n = next++; n < count; n = next++) job(n);
    });
}

}  // namespace

unsigned ForgivingIndex::ThreadsFor(std::size_t bytes) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpful = bytes / kBytesPerThread + 1;
    return static_cast<unsigned>(std::min<std::size_t>({cores, kMaxThreads, helpful}));
}

ForgivingIndex::ForgivingIndex(std::string_view data, const std::atomic<bool>* stop,
                               unsigned threads) {
    if (data.size() > kMaxBytes) throw std::length_error("the word list is too large to index");
    if (threads == 0) threads = ThreadsFor(data.size());
    const auto stopping = [stop] {
        return stop != nullptr && stop->load(std::memory_order_relaxed);
    };
    // Stretches of about equal size, each beginning where a line does.
    const std::size_t count = threads == 1 ? 1 : std::size_t{threads} * kStretchesPerThread;
    std::vector<std::size_t> bounds{0};
    for (std::size_t n = 1; n < count; ++n)
        bounds.push_back(std::max(bounds.back(), NextLineStart(data, data.size() * n / count)));
    bounds.push_back(data.size());
    std::vector<FoldedStretch> stretches(count);
    ShareOut(threads, count, [&](std::size_t n) {
        FoldedStretch& stretch = stretches[n];
        const std::string_view lines = data.substr(bounds[n], bounds[n + 1] - bounds[n]);
        Text& folded = stretch.folded;
        folded.reserve(lines.size() + lines.size() / 32);
        // About what Debian's list needs: a word every seven bytes, a line every thirty.
        stretch.keys.reserve(lines.size() / 6);
        stretch.lineStarts.reserve(lines.size() / 30);
        stretch.foldedLineStarts.reserve(lines.size() / 30);
        const auto addField = [&](std::string_view field) {
            const auto start = static_cast<std::uint32_t>(folded.size());
            AppendForgivingFold(folded, field);
            const std::size_t end = folded.size();
            if (end > start) stretch.keys.push_back(start | kFieldStartFlag);
            for (std::size_t at = start + 1; at < end; ++at) {
                if (IsWordByte(static_cast<unsigned char>(folded[at])) &&
                    !IsWordByte(static_cast<unsigned char>(folded[at - 1])))
                    stretch.keys.push_back(static_cast<Key>(at));
            }
            folded += kCarriageReturn;
            if (folded.size() >= kFieldStartFlag)
                throw std::length_error("the word list is too large to index");
        };
        std::size_t lineCount = 0;
        for (std::size_t lineStart = 0; lineStart < lines.size();) {
            if (++lineCount % kLinesBetweenStopChecks == 0 && stopping()) throw Stopped{};
            const LineInRun line = LineAt(lines, lineStart);
            stretch.lineStarts.push_back(static_cast<std::uint32_t>(bounds[n] + lineStart));
            stretch.foldedLineStarts.push_back(static_cast<std::uint32_t>(folded.size()));
            const DictionaryEntry entry = splitEntry(line.text);
            addField(entry.LeftPart);
            addField(entry.RightPart);
            lineStart = line.next;
        }
    });

    // The stretches one after another, their positions moved by what comes before them.
    std::vector<std::size_t> foldedAt{0}, keysAt{0}, linesAt{0};
    for (const FoldedStretch& stretch : stretches) {
        foldedAt.push_back(foldedAt.back() + stretch.folded.size());
        keysAt.push_back(keysAt.back() + stretch.keys.size());
        linesAt.push_back(linesAt.back() + stretch.lineStarts.size());
    }
    const std::size_t foldedBytes = foldedAt.back();
    if (foldedBytes >= kFieldStartFlag)
        throw std::length_error("the word list is too large to index");
    auto parts = std::make_shared<Parts>();
    // No field at all: one CR, so that the folded text is never empty.
    parts->folded = FilledLater<char>(std::max<std::size_t>(foldedBytes, 1));
    parts->folded[0] = kCarriageReturn;
    parts->keys = FilledLater<Key>(keysAt.back());
    parts->lineStarts = FilledLater<std::uint32_t>(linesAt.back() + 1);
    parts->foldedLineStarts = FilledLater<std::uint32_t>(linesAt.back() + 1);
    ShareOut(threads, count, [&](std::size_t n) {
        FoldedStretch& stretch = stretches[n];
        const auto offset = static_cast<std::uint32_t>(foldedAt[n]);
        std::copy(stretch.folded.begin(), stretch.folded.end(), parts->folded.data() + foldedAt[n]);
        std::copy(stretch.lineStarts.begin(), stretch.lineStarts.end(),
                  parts->lineStarts.data() + linesAt[n]);
        std::transform(stretch.foldedLineStarts.begin(), stretch.foldedLineStarts.end(),
                       parts->foldedLineStarts.data() + linesAt[n],
                       [offset](std::uint32_t start) { return start + offset; });
        std::transform(stretch.keys.begin(), stretch.keys.end(), parts->keys.data() + keysAt[n],
                       [offset](Key key) { return key + offset; });
        stretch = FoldedStretch();
    });
    parts->lineStarts[linesAt.back()] = static_cast<std::uint32_t>(data.size());
    parts->foldedLineStarts[linesAt.back()] = static_cast<std::uint32_t>(foldedBytes);

    SortKeys(*parts, stop, threads);

    parts->words.shrink_to_fit();
    parts->wordStarts.shrink_to_fit();

    folded_ = std::string_view(parts->folded.data(), parts->folded.size());
    lineStarts_ = parts->lineStarts.view();
    foldedLineStarts_ = parts->foldedLineStarts.view();
    keys_ = parts->keys.view();
    words_ = parts->words;
    wordStarts_ = parts->wordStarts;
    storageBytes_ = parts->folded.size() + parts->words.capacity() +
                    (parts->lineStarts.size() + parts->foldedLineStarts.size() +
                     parts->keys.size() + parts->wordStarts.capacity()) *
                        sizeof(std::uint32_t);
    storage_ = std::move(parts);
}

void ForgivingIndex::SortKeys(Parts& parts, const std::atomic<bool>* stop, unsigned threads) {
    // Each key's first eight bytes, as ranks, beside it. Sorted first by the first two of those
    // into one group per pair, then each group on a thread of whichever is free: by the
    // other six in stable passes of a byte each (a radix sort), or a small group by comparing
    // them, then only keys that begin alike are compared further. Each group's distinct words
    // are taken right after it is sorted, mostly from the ranks alone.
    struct Sortable {
        std::uint32_t high;  // the ranks of bytes 0 to 3
        std::uint32_t low;   // of bytes 4 to 7; 0 past the key's end
        Key key;
    };
    const auto* text = reinterpret_cast<const unsigned char*>(parts.folded.data());
    const std::string_view folded(parts.folded.data(), parts.folded.size());
    const auto at = [](Key key) { return key & ~kFieldStartFlag; };
    const auto stopping = [stop] {
        return stop != nullptr && stop->load(std::memory_order_relaxed);
    };
    FilledLater<Key>& keys = parts.keys;
    const std::size_t count = keys.size();
    const auto stretch = [&](std::size_t t) {
        return std::pair(count * t / threads, count * (t + 1) / threads);
    };
    // The ranks of a key's first eight bytes; a CR and what follows it rank 0.
    const auto prefixOf = [&](Key key) {
        std::uint64_t prefix = 0;
        bool ended = false;
        for (std::uint32_t b = 0; b < 8; ++b) {
            const unsigned char byte = ended ? kCarriageReturn : text[at(key) + b];
            ended = ended || byte == kCarriageReturn;
            prefix = (prefix << 8) | kOrder[byte];
        }
        return prefix;
    };
    // The group of a key: the ranks of its first two bytes.
    const auto groupOf = [&](Key key) {
        const unsigned char first = text[at(key)];
        const unsigned char second = first == kCarriageReturn ? first : text[at(key) + 1];
        return (std::size_t{kOrder[first]} << 8) | kOrder[second];
    };
    // The groups each thread's stretch of keys fills, to place them in the list's order.
    std::vector<std::vector<std::size_t>> places(threads, std::vector<std::size_t>(kGroups));
    RunSideBySide(threads, [&](std::size_t t) {
        const auto [first, last] = stretch(t);
        for (std::size_t i = first; i < last; ++i) ++places[t][groupOf(keys[i])];
    });
    std::vector<std::size_t> groupStarts(kGroups + 1);
    for (std::size_t group = 0, next = 0; group < kGroups; ++group) {
        groupStarts[group] = next;
        for (unsigned t = 0; t < threads; ++t) {
            const std::size_t filled = places[t][group];
            places[t][group] = next;
            next += filled;
        }
    }
    groupStarts[kGroups] = count;
    // Left unset until the threads fill them, each its own pages.
    const std::unique_ptr<Sortable[]> grouped(new Sortable[count]);
    RunSideBySide(threads, [&](std::size_t t) {
        const auto [first, last] = stretch(t);
        for (std::size_t i = first; i < last; ++i) {
            const std::uint64_t prefix = prefixOf(keys[i]);
            const Sortable sortable{static_cast<std::uint32_t>(prefix >> 32),
                                    static_cast<std::uint32_t>(prefix), keys[i]};
            grouped[places[t][sortable.high >> kGroupShift]++] = sortable;
        }
    });
    places = {};

    // The words of a group: where in its thread's words they lie.
    struct GroupWords {
        std::size_t thread = 0;
        std::size_t first = 0;  // the first word's index in the thread's starts
        std::size_t last = 0;
    };
    struct Taken {
        Text words;
        std::vector<std::uint32_t> starts;  // one more than words
    };
    std::vector<GroupWords> groupWords(kGroups);
    std::vector<Taken> taken(threads);
    // The largest groups first, so that no thread is left with a large one at the end.
    std::vector<std::size_t> order(kGroups);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return groupStarts[a + 1] - groupStarts[a] > groupStarts[b + 1] - groupStarts[b];
    });
    std::atomic<std::size_t> nextGroup = 0;
    RunSideBySide(threads, [&](std::size_t thread) {
        std::size_t comparisons = 0;
        const auto byTheRest = [&](const Sortable& a, const Sortable& b) {
            if (++comparisons % kComparisonsBetweenStopChecks == 0 && stopping()) throw Stopped{};
            const std::uint32_t from = at(a.key), to = at(b.key);
            for (std::uint32_t i = 8;; ++i) {
                const unsigned char x = text[from + i], y = text[to + i];
                if (x != y) return kOrder[x] < kOrder[y];
                if (x == kCarriageReturn) return from < to;
            }
        };
        Taken& mine = taken[thread];
        mine.starts.push_back(0);
        // One room for the passes of all the groups this thread takes.
        std::vector<Sortable> passed;
        for (std::size_t n = nextGroup++; n < order.size(); n = nextGroup++) {
            Sortable* const begin = grouped.get() + groupStarts[order[n]];
            Sortable* const end = grouped.get() + groupStarts[order[n] + 1];
            const auto size = static_cast<std::size_t>(end - begin);
            if (size == 0) continue;
            if (stopping()) throw Stopped{};
            if (size <= kComparedGroup) {
                // In the list's order among keys alike in their eight bytes, as the passes keep.
                std::sort(begin, end, [&at](const Sortable& a, const Sortable& b) {
                    if (a.high != b.high) return a.high < b.high;
                    if (a.low != b.low) return a.low < b.low;
                    return at(a.key) < at(b.key);
                });
            } else {
                // In the list's order, which each stable pass keeps among equal bytes.
                if (passed.size() < size) passed.resize(size);
                Sortable* from = begin;
                Sortable* to = passed.data();
                for (int pass = 0; pass < kPassesInGroup; ++pass) {
                    if (stopping()) throw Stopped{};
                    const auto byteOf = [pass](const Sortable& s) {
                        return pass < 4 ? (s.low >> (8 * pass)) & 0xFF
                                        : (s.high >> (8 * (pass - 4))) & 0xFF;
                    };
                    std::array<std::size_t, 257> starts{};
                    for (std::size_t i = 0; i < size; ++i) ++starts[byteOf(from[i]) + 1];
                    if (std::find(starts.begin(), starts.end(), size) != starts.end()) continue;
                    for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
                    for (std::size_t i = 0; i < size; ++i) to[starts[byteOf(from[i])]++] = from[i];
                    std::swap(from, to);
                }
                if (from != begin) std::copy(from, from + size, begin);
            }
            // Keys alike in their first eight bytes and longer than that, by the rest of
            // their text; a text that ended within the eight bytes is the same text, already
            // in the list's order.
            for (Sortable* first = begin; first < end;) {
                Sortable* last = first + 1;
                while (last < end && last->high == first->high && last->low == first->low) ++last;
                if (last - first > 1 && (first->low & 0xFF) != 0) std::sort(first, last, byTheRest);
                first = last;
            }
            // The group's distinct words, in key order: a word of up to seven bytes is told by
            // its ranks, a longer one by its text.
            GroupWords& words = groupWords[order[n]];
            words = {thread, mine.starts.size() - 1, mine.starts.size() - 1};
            std::uint64_t previousRanks = 0;
            std::string_view previousLong;
            for (const Sortable* s = begin; s != end; ++s) {
                const std::uint64_t ranks = (std::uint64_t{s->high} << 32) | s->low;
                std::size_t length = 0;
                while (length < 8 && ((ranks >> (56 - 8 * length)) & 0xFF) >= kFirstWordRank)
                    ++length;
                if (length == 0) continue;
                if (length < 8) {
                    const std::uint64_t word = ranks & ~(~std::uint64_t{0} >> (8 * length));
                    if (word == previousRanks) continue;
                    previousRanks = word;
                    previousLong = {};
                    for (std::size_t b = 0; b < length; ++b)
                        mine.words += static_cast<char>(kByteOfRank[(word >> (56 - 8 * b)) & 0xFF]);
                } else {
                    const std::string_view word = WordFrom(folded, at(s->key));
                    if (word == previousLong) continue;
                    previousRanks = 0;
                    previousLong = word;
                    mine.words += word;
                }
                mine.starts.push_back(static_cast<std::uint32_t>(mine.words.size()));
                ++words.last;
            }
        }
    });
    RunSideBySide(threads, [&](std::size_t t) {
        const auto [first, last] = stretch(t);
        for (std::size_t i = first; i < last; ++i) keys[i] = grouped[i].key;
    });

    // The groups' words one after another; a word of one letter or digit may begin the groups
    // of each byte that can follow it, and is taken once.
    std::size_t wordBytes = 0, wordCount = 0;
    for (const Taken& one : taken) {
        wordBytes += one.words.size();
        wordCount += one.starts.size();
    }
    parts.words.reserve(wordBytes);
    parts.wordStarts.reserve(wordCount + 1);
    for (const GroupWords& group : groupWords) {
        const Taken& from = taken[group.thread];
        for (std::size_t i = group.first; i < group.last; ++i) {
            const std::string_view word =
                std::string_view(from.words)
                    .substr(from.starts[i], from.starts[i + 1] - from.starts[i]);
            if (!parts.wordStarts.empty() &&
                std::string_view(parts.words).substr(parts.wordStarts.back()) == word)
                continue;
            parts.wordStarts.push_back(static_cast<std::uint32_t>(parts.words.size()));
            parts.words += word;
        }
    }
    parts.wordStarts.push_back(static_cast<std::uint32_t>(parts.words.size()));
}

ForgivingIndex::Range ForgivingIndex::beginningWith(std::string_view query) const {
    // -1, 0, 1 as the key's text is before, begins with, or is after the query.
    const auto compare = [this, query](Key key) {
        const std::uint32_t from = position(key);
        for (std::size_t i = 0; i < query.size(); ++i) {
            const unsigned char x = foldedByte(from + i);
            const auto y = static_cast<unsigned char>(query[i]);
            // The query holds no CR, so the key's text differs from it by its end at the latest.
            if (x != y) return kOrder[x] < kOrder[y] ? -1 : 1;
        }
        return 0;
    };
    const Key* first = std::partition_point(keys_.data(), keys_.data() + keys_.size(),
                                            [&](Key key) { return compare(key) < 0; });
    const Key* last = std::partition_point(first, keys_.data() + keys_.size(),
                                           [&](Key key) { return compare(key) == 0; });
    return {first, last};
}

ForgivingIndex::Range ForgivingIndex::wordEqualTo(std::string_view query) const {
    const Range range = beginningWith(query);
    const Key* last = std::partition_point(range.first, range.last, [&](Key key) {
        return kOrder[foldedByte(position(key) + query.size())] < kFirstWordRank;
    });
    return {range.first, last};
}

ForgivingIndex::Range ForgivingIndex::fieldEndingAfter(std::string_view query) const {
    const Range range = beginningWith(query);
    const Key* last = std::partition_point(range.first, range.last, [&](Key key) {
        return foldedByte(position(key) + query.size()) == kCarriageReturn;
    });
    return {range.first, last};
}

KeyPlace ForgivingIndex::place(std::uint32_t position) const {
    const auto after =
        std::upper_bound(foldedLineStarts_.begin(), foldedLineStarts_.end(), position);
    const auto line = static_cast<std::uint32_t>(
        std::max<std::ptrdiff_t>(after - foldedLineStarts_.begin() - 1, 0));
    const std::uint32_t start = foldedLineStarts_[line];
    // A loaded file written over may hold starts out of order, or beyond the folded text.
    if (start > position || position >= folded_.size()) return {line, Side::Left};
    const void* leftEnd = std::memchr(folded_.data() + start, kCarriageReturn, position - start);
    return {line, leftEnd == nullptr ? Side::Left : Side::Right};
}

std::size_t ForgivingIndex::heldBytes() const { return storageBytes_; }

namespace {

// The start of a saved index; the parts follow in the order of the counts, the four arrays of
// numbers first, so that each stays aligned.
struct SavedHeader {
    char magic[8];
    std::uint64_t device;
    std::uint64_t inode;
    std::uint64_t size;
    std::int64_t modifiedSeconds;
    std::int64_t modifiedNanoseconds;
    std::int64_t changedSeconds;
    std::int64_t changedNanoseconds;
    std::uint64_t lineStarts;
    std::uint64_t foldedLineStarts;
    std::uint64_t keys;
    std::uint64_t wordStarts;
    std::uint64_t foldedBytes;
    std::uint64_t wordBytes;
    // XXH3 (64 bits) of the header up to here and of all that follows it.
    std::uint64_t checksum;
};
// Another layout, or another way of folding or ordering, needs another mark.
constexpr char kSavedMagic[8] = {'W', 'B', 'F', 'I', 'D', 'X', '0', '3'};
constexpr std::size_t kChecksummedHeader = offsetof(SavedHeader, checksum);
// A new file's name while it is renamed into place: the index's name and six letters.
constexpr std::size_t kLeftoverSuffix = 7;
constexpr std::size_t kChecksumBlock = std::size_t{1} << 20;

SavedHeader HeaderFor(const FileIdentity& list) {
    SavedHeader header{};
    std::memcpy(header.magic, kSavedMagic, sizeof kSavedMagic);
    header.device = static_cast<std::uint64_t>(list.device);
    header.inode = static_cast<std::uint64_t>(list.inode);
    header.size = static_cast<std::uint64_t>(list.size);
    header.modifiedSeconds = list.modified.tv_sec;
    header.modifiedNanoseconds = list.modified.tv_nsec;
    header.changedSeconds = list.changed.tv_sec;
    header.changedNanoseconds = list.changed.tv_nsec;
    return header;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, bytes, size); });
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool Rising(std::span<const std::uint32_t> numbers, std::uint64_t last) {
    if (numbers.empty() || numbers.front() != 0 || numbers.back() > last) return false;
    for (std::size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] < numbers[i - 1]) return false;
    return true;
}

// The checksum of the file `fd` from `from` to its end `size` read in blocks rather than
// through a mapping, so that checking it leaves nothing resident; the header's own part first.
bool ChecksumFits(int fd, const SavedHeader& header, std::uint64_t size) {
    XXH3_state_t* state = XXH3_createState();
    if (state == nullptr) return false;
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, &header, kChecksummedHeader);
    std::vector<char> block(kChecksumBlock);
    bool read = true;
    for (std::uint64_t at = sizeof header; at < size && read;) {
        const ssize_t got = RetryOnInterrupt([&] {
            return ::pread(fd, block.data(), std::min<std::uint64_t>(block.size(), size - at),
                           static_cast<off_t>(at));
        });
        read = got > 0;
        if (read) {
            XXH3_64bits_update(state, block.data(), static_cast<std::size_t>(got));
            at += static_cast<std::uint64_t>(got);
        }
    }
    const bool fits = read && XXH3_64bits_digest(state) == header.checksum;
    XXH3_freeState(state);
    return fits;
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SixLetters() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t seed =
        XXH3_64bits_withSeed(&counter, sizeof counter,
                             static_cast<std::uint64_t>(::getpid()) ^
                                 static_cast<std::uint64_t>(
                                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                 counter.fetch_add(1));
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string letters(6, 'x');
    for (char& c : letters) {
        c = kLetters[seed % (sizeof kLetters - 1)];
        seed /= sizeof kLetters - 1;
    }
    return letters;
}

bool IsLeftoverName(std::string_view name, std::string_view stem) {
    if (name.size() != stem.size() + kLeftoverSuffix || !name.starts_with(stem) ||
        name[stem.size()] != '.')
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string Failure(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Puts the complete, unnamed file `fd` at `path`: it gets a name of its own beside the path
// (a link cannot replace), which is renamed over the path at once.
bool LinkIntoPlace(int fd, const std::string& path, std::string& problem) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = path + "." + SixLetters();
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        // Without /proc, the descriptor itself can be linked where the process may.
        if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            linked = ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno == EEXIST) continue;
        if (linked != 0) {
            problem = Failure("cannot create " + name, errno);
            return false;
        }
        if (::rename(name.c_str(), path.c_str()) != 0) {
            problem = Failure("cannot rename " + name + " to " + path, errno);
            ::unlink(name.c_str());
            return false;
        }
        return true;
    }
    problem = Failure("cannot find a free name beside " + path, EEXIST);
    return false;
}

// Puts the complete file written at `named` at `path`.
bool RenameIntoPlace(const std::string& named, const std::string& path, std::string& problem) {
    if (::rename(named.c_str(), path.c_str()) == 0) return true;
    problem = Failure("cannot rename " + named + " to " + path, errno);
    return false;
}

}  // namespace

void ForgivingIndex::releaseMappedPages() const {
    if (mapped_ != nullptr)
        ::madvise(const_cast<char*>(mapped_->data()), mapped_->size(), MADV_DONTNEED);
}

bool ForgivingIndex::unchanged() const { return mapped_ == nullptr || mapped_->unchanged(); }

void ForgivingIndex::RemoveLeftovers(const std::string& path) {
    const std::string folder = FolderOfPath(path);
    const std::string stem = NameOf(path);
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return;
    const int folderFd = ::dirfd(entries);
    const timespec now = [] {
        timespec time{};
        ::clock_gettime(CLOCK_REALTIME, &time);
        return time;
    }();
    while (const dirent* entry = ::readdir(entries)) {
        if (!IsLeftoverName(entry->d_name, stem)) continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
            now.tv_sec - status.st_mtim.tv_sec <= 60)
            continue;
        ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(entries);
}

bool ForgivingIndex::save(const std::string& path, const FileIdentity& list,
                          std::string* problem) const {
    std::string failure;
    const bool saved = [&] {
        RemoveLeftovers(path);
        SavedHeader header = HeaderFor(list);
        header.lineStarts = lineStarts_.size();
        header.foldedLineStarts = foldedLineStarts_.size();
        header.keys = keys_.size();
        header.wordStarts = wordStarts_.size();
        header.foldedBytes = folded_.size();
        header.wordBytes = words_.size();
        const std::pair<const void*, std::size_t> parts[] = {
            {lineStarts_.data(), lineStarts_.size_bytes()},
            {foldedLineStarts_.data(), foldedLineStarts_.size_bytes()},
            {keys_.data(), keys_.size_bytes()},
            {wordStarts_.data(), wordStarts_.size_bytes()},
            {folded_.data(), folded_.size()},
            {words_.data(), words_.size()},
        };
        XXH3_state_t* state = XXH3_createState();
        if (state == nullptr) {
            failure = Failure("cannot save the index at " + path, ENOMEM);
            return false;
        }
        XXH3_64bits_reset(state);
        XXH3_64bits_update(state, &header, kChecksummedHeader);
        for (const auto& [data, size] : parts) XXH3_64bits_update(state, data, size);
        header.checksum = XXH3_64bits_digest(state);
        XXH3_freeState(state);

        const std::string folder = FolderOfPath(path);
        int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        // Where the file system has no unnamed files (NFS, FAT), a file named as a leftover
        // takes its place: a kill leaves it, and the next save a minute later removes it.
        std::string named;
        if (fd < 0 && LacksUnnamedFiles(errno)) {
            named = path + ".XXXXXX";
            fd = ::mkostemp(named.data(), O_CLOEXEC);
            if (fd < 0) named.clear();
        }
        if (fd < 0) {
            failure =
                Failure("cannot create a file in " + folder + " for the index " + path, errno);
            return false;
        }
        bool written = WriteAll(fd, &header, sizeof header);
        for (const auto& [data, size] : parts) written = written && WriteAll(fd, data, size);
        if (!written) failure = Failure("cannot write the index " + path, errno);
        const bool linked = written && (named.empty() ? LinkIntoPlace(fd, path, failure)
                                                      : RenameIntoPlace(named, path, failure));
        if (!named.empty() && !linked) ::unlink(named.c_str());
        if (::close(fd) != 0 && linked) {
            failure = Failure("cannot write the index " + path, errno);
            ::unlink(path.c_str());
            return false;
        }
        return linked;
    }();
    if (!saved && problem != nullptr) *problem = failure;
    return saved;
}

std::unique_ptr<ForgivingIndex> ForgivingIndex::Load(const std::string& path,
                                                     const FileIdentity& list, NotLoaded* why) {
    NotLoaded ignored{};
    NotLoaded& reason = why != nullptr ? *why : ignored;
    reason = NotLoaded::Missing;
    if (!list.known) return nullptr;
    OwnedFd fd(HostFileSystem(), RetryOnInterrupt([&] {
                   return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
               }));
    if (!fd.valid()) return nullptr;
    struct stat status {};
    SavedHeader header{};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    const bool readable = static_cast<std::size_t>(status.st_size) >= sizeof header &&
                          ::pread(fd.get(), &header, sizeof header, 0) == sizeof header;
    const SavedHeader wanted = HeaderFor(list);
    reason = NotLoaded::Outdated;
    if (!readable || std::memcmp(header.magic, wanted.magic, sizeof header.magic) != 0 ||
        header.device != wanted.device || header.inode != wanted.inode ||
        header.size != wanted.size || header.modifiedSeconds != wanted.modifiedSeconds ||
        header.modifiedNanoseconds != wanted.modifiedNanoseconds ||
        header.changedSeconds != wanted.changedSeconds ||
        header.changedNanoseconds != wanted.changedNanoseconds)
        return nullptr;
    reason = NotLoaded::Damaged;
    // Each count is far below what could overflow the sum, or the sizes differ.
    constexpr std::uint64_t kMost = std::uint64_t{1} << 40;
    const std::uint64_t counts[] = {header.lineStarts, header.foldedLineStarts, header.keys,
                                    header.wordStarts, header.foldedBytes,      header.wordBytes};
    for (const std::uint64_t count : counts)
        if (count > kMost) return nullptr;
    const std::uint64_t numbers =
        header.lineStarts + header.foldedLineStarts + header.keys + header.wordStarts;
    const std::uint64_t expected =
        sizeof header + numbers * sizeof(std::uint32_t) + header.foldedBytes + header.wordBytes;
    if (static_cast<std::uint64_t>(status.st_size) != expected ||
        !ChecksumFits(fd.get(), header, expected))
        return nullptr;
    reason = NotLoaded::Missing;
    auto mapping = std::make_shared<GuardedMapping>(std::move(fd), expected, IdentityFrom(status));
    if (mapping->failed()) return nullptr;
    // A query reads a few scattered pages: mapped one by one, not with their neighbours or as
    // huge pages, so that the program's resident memory holds little more than it read.
    void* address = const_cast<char*>(mapping->data());
    ::madvise(address, expected, MADV_RANDOM);
    ::madvise(address, expected, MADV_NOHUGEPAGE);

    std::unique_ptr<ForgivingIndex> index(new ForgivingIndex());
    const char* at = mapping->data() + sizeof header;
    const auto numbersOf = [&at](std::uint64_t count) {
        std::span<const std::uint32_t> span(reinterpret_cast<const std::uint32_t*>(at),
                                            static_cast<std::size_t>(count));
        at += count * sizeof(std::uint32_t);
        return span;
    };
    const auto bytesOf = [&at](std::uint64_t count) {
        std::string_view view(at, static_cast<std::size_t>(count));
        at += count;
        return view;
    };
    index->lineStarts_ = numbersOf(header.lineStarts);
    index->foldedLineStarts_ = numbersOf(header.foldedLineStarts);
    index->keys_ = numbersOf(header.keys);
    index->wordStarts_ = numbersOf(header.wordStarts);
    index->folded_ = bytesOf(header.foldedBytes);
    index->words_ = bytesOf(header.wordBytes);
    index->storageBytes_ = expected;
    index->mapped_ = mapping.get();
    index->storage_ = std::move(mapping);
    // What the searches rely on to stay inside the parts; a key outside the folded text is
    // held inside it by position(). A checksum that fits says the parts are as they were
    // written; these say they were written by a build that fits them together.
    reason = NotLoaded::Damaged;
    if (index->folded_.empty() || index->folded_.back() != kCarriageReturn ||
        header.lineStarts != header.foldedLineStarts ||
        (header.keys != 0 && header.lineStarts < 2) || !Rising(index->lineStarts_, header.size) ||
        !Rising(index->foldedLineStarts_, header.foldedBytes) ||
        // Every position of the folded text lies in a line.
        index->foldedLineStarts_.back() != header.foldedBytes ||
        !Rising(index->wordStarts_, header.wordBytes) ||
        index->wordStarts_.back() != header.wordBytes || !index->unchanged())
        return nullptr;
    return index;
}

}  // namespace wb
