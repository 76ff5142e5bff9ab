#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_identity.h"
#include "side.h"
#include "text.h"

namespace wb {

class GuardedMapping;

// Where a key of the index lies: the line (counted from 0) and the field.
struct KeyPlace {
    std::uint32_t line;
    Side side;
};

// The folded words and fields of a word list, sorted, so that the lines whose field equals a
// query, begins with it, or holds a word that equals it or begins with it are each one range
// of keys, found by binary search instead of a pass over the list.
//
// Every field is folded by ForgivingFold into one run of text, the fields one after another in
// the list's order, each ended by a CR (which no line holds). A key is the position in that
// text where a field or a word inside it starts; keys are sorted by the text from there up to
// the field's end, in an order where the field's end comes before every other byte and every
// byte that separates words before every letter or digit. So the keys whose text begins with a
// query are one range, and inside it first those where the field ends right after the query,
// then those where a word does, then the longer words. Keys of the same text stay in the
// list's order, and since the fields lie in the list's order, a smaller key is an earlier line.
class ForgivingIndex {
public:
    using Key = std::uint32_t;

    struct Range {
        const Key* first = nullptr;
        const Key* last = nullptr;
        bool empty() const { return first == last; }
        std::size_t size() const { return static_cast<std::size_t>(last - first); }
    };

    // Thrown when building was asked to stop.
    struct Stopped {};

    // `data`: the bytes of the list up to its end or its first Ctrl-Z. The list may hold at
    // most kMaxBytes; throws std::length_error beyond that. Building takes about 0.6 s for
    // Debian's list on one core; it is shared out among `threads` (0: ThreadsFor), which all
    // give the same index. Once `stop` (when given) is set, it ends soon with Stopped.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;
    explicit ForgivingIndex(std::string_view data, const std::atomic<bool>* stop = nullptr,
                            unsigned threads = 0);
    // The threads worth building a list of `bytes` with: one per 2 MiB, no more than there
    // are cores, and at most 16.
    static unsigned ThreadsFor(std::size_t bytes);

    // Writes the index to `path`, made for the list of identity `list`, replacing what was
    // there as a whole: an unnamed file, given a name only once it is complete, so that a kill
    // leaves nothing behind, then renamed into place (where the file system has no unnamed
    // files, a file named as a leftover is written and renamed). The file carries a checksum
    // of all it holds. Removes what an earlier save left (RemoveLeftovers). False when it
    // cannot be written; `problem`, when given, then says what failed, naming the path.
    bool save(const std::string& path, const FileIdentity& list,
              std::string* problem = nullptr) const;

    // Why a saved index was not loaded.
    enum class NotLoaded {
        Missing,   // no file there, or it cannot be read or mapped
        Outdated,  // made for another version of the list or by another version of the program
        Damaged,   // its checksum or its parts do not fit what it holds
    };
    // The index saved at `path` for the list of identity `list`, mapped into memory rather
    // than read: only what the queries look at stays in memory. Its checksum is checked when
    // it is mapped. Nothing when it cannot be used; `why`, when given, then says why.
    static std::unique_ptr<ForgivingIndex> Load(const std::string& path, const FileIdentity& list,
                                                NotLoaded* why = nullptr);
    // Removes the files that a save of the index at `path` was cut short in (a kill between
    // naming its new file and renaming it), as far as they are this user's and were last
    // written more than a minute ago; younger ones may be a save still under way.
    static void RemoveLeftovers(const std::string& path);

    // False once the file a loaded index is mapped from was cut short or written over since
    // it was loaded: what the queries read from it since then may be wrong, and the index is
    // to be dropped. Always true for a built one. Costs one fstat.
    bool unchanged() const;

    // A loaded index's numbers are whatever its file holds by the time they are read: the
    // functions below keep every offset inside the index's own parts, but a line or a range
    // they give may be wrong until unchanged() says otherwise.
    std::size_t lineCount() const { return lineStarts_.size() - 1; }
    // Where line `line` begins in the list's bytes, and where the next one begins; the last
    // line's start and end for a line beyond it.
    std::uint32_t lineStart(std::uint32_t line) const { return lineStarts_[LineIn(line)]; }
    std::uint32_t nextLineStart(std::uint32_t line) const { return lineStarts_[LineIn(line) + 1]; }

    // Keys whose text begins with `folded` (a ForgivingFold'ed text without CR).
    Range beginningWith(std::string_view folded) const;
    // Keys whose text is `folded` followed by the end of a word or of its field.
    Range wordEqualTo(std::string_view folded) const;
    // Keys whose text is `folded` followed by the end of its field; only those that are field
    // starts (isFieldStart) are whole fields equal to it.
    Range fieldEndingAfter(std::string_view folded) const;

    static bool isFieldStart(Key key) { return (key & kFieldStartFlag) != 0; }
    // Where a key's text starts in the folded text; inside it, whatever a loaded file holds.
    std::uint32_t position(Key key) const {
        const std::uint32_t at = key & ~kFieldStartFlag;
        return at < folded_.size() ? at : static_cast<std::uint32_t>(folded_.size() - 1);
    }
    // The line and field that hold a position of the folded text.
    KeyPlace place(std::uint32_t position) const;
    // Where the folded fields of a line begin; for a line beyond the last, where they end.
    std::uint32_t foldedLineStart(std::uint32_t line) const {
        return foldedLineStarts_[std::min<std::size_t>(line, foldedLineStarts_.size() - 1)];
    }

    // The folded text of all fields, each ended by a CR.
    std::string_view folded() const { return folded_; }

    // The distinct words of the list, in key order, one after another in memory, so that a
    // walk over them all reads memory in order.
    std::size_t wordCount() const { return wordStarts_.size() - 1; }
    std::string_view word(std::size_t i) const {
        const std::size_t start = std::min<std::size_t>(wordStarts_[i], words_.size());
        const std::size_t end = std::clamp<std::size_t>(wordStarts_[i + 1], start, words_.size());
        return words_.substr(start, end - start);
    }

    // For a loaded index, lets go of the pages of its file that queries read, which count as
    // this program's resident memory until then; the next query maps those it needs again,
    // from the system's cache. Nothing for a built index.
    void releaseMappedPages() const;

    // The memory the index takes, in bytes (mapped from its file, or its own).
    std::size_t heldBytes() const;

private:
    static constexpr Key kFieldStartFlag = Key{1} << 31;
    struct Parts;
    ForgivingIndex() = default;
    static constexpr std::size_t kBytesPerThread = std::size_t{2} << 20;
    static constexpr std::size_t kMaxThreads = 16;
    // Sorts the keys, and takes the distinct words of the sorted keys, in their order.
    static void SortKeys(Parts& parts, const std::atomic<bool>* stop, unsigned threads);
    std::size_t LineIn(std::uint32_t line) const {
        return std::min<std::size_t>(line, lineStarts_.size() - 2);
    }
    // The folded text's byte at `at`; a field's end past the text's end.
    unsigned char foldedByte(std::size_t at) const {
        return at < folded_.size() ? static_cast<unsigned char>(folded_[at]) : '\r';
    }

    // What the views below show: the parts built, or the mapped file.
    std::shared_ptr<const void> storage_;
    std::size_t storageBytes_ = 0;
    const GuardedMapping* mapped_ = nullptr;  // the loaded file, where it is one
    std::string_view folded_;
    std::span<const std::uint32_t> lineStarts_;        // in the list's bytes; one more than lines
    std::span<const std::uint32_t> foldedLineStarts_;  // in folded_; one more than lines
    std::span<const Key> keys_;
    std::string_view words_;
    std::span<const std::uint32_t> wordStarts_;  // in words_; one more than words
};

}  // namespace wb
