#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace wb {

// The bytes of a word list that were read and not yet handed on, cut into runs of whole lines
// (line_ends.h). Knows nothing of where the bytes come from: a reader writes blocks into
// room() and says what it wrote with add(). Ctrl-Z ends the data wherever it stands. Lines have
// no length limit: the buffer grows to hold the longest line.
class LineBuffer {
public:
    explicit LineBuffer(std::size_t blockSize);

    // Takes a fresh buffer of one block for data that starts anew.
    void start();
    // Gives back the memory; nothing is held after it.
    void release() noexcept;

    // Where up to a block of new data may be written after the bytes held, which are all kept;
    // the memory may move. `bytesLeftHint` is what the source says is still to come, so that a
    // long line grows the buffer to little more than its size. Throws std::bad_alloc.
    struct Room {
        char* at;
        std::size_t size;
    };
    [[nodiscard]] Room room(std::size_t bytesLeftHint);
    // Takes the first `count` bytes written into room(), up to a Ctrl-Z. False when that added
    // nothing, because the data ended at once.
    bool add(std::size_t count);
    // No byte follows the ones held.
    void endData() { dataEnded_ = true; }

    bool dataEnded() const { return dataEnded_; }
    bool empty() const { return begin_ == end_; }

    // The next run of whole lines, each with its line end (the last line of the data may lack
    // one), or nothing when it takes more data to see where the first line held ends. The view
    // stays valid until the next call that changes the buffer.
    [[nodiscard]] std::optional<std::string_view> takeLines();

private:
    std::string_view held() const { return std::string_view(bytes_.get() + begin_, end_ - begin_); }

    std::size_t blockSize_;  // at least 1
    struct FreeBytes {
        void operator()(char* bytes) const noexcept;
    };
    // capacity_ bytes, null while none are held. Grown with realloc, which can move a large
    // buffer by remapping its pages, not copying.
    std::unique_ptr<char, FreeBytes> bytes_;
    std::size_t capacity_ = 0;
    // begin_ <= end_ <= capacity_. The bytes from begin_ to end_ are held: read, not handed on,
    // and never a Ctrl-Z or a byte after one. begin_ is always the start of a line.
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // The bytes from begin_ on, scanned_ of them, hold no CR that is known to end a whole line,
    // so that a line longer than a block is looked through once, not once a block.
    std::size_t scanned_ = 0;
    // Set when the source has no more data or a Ctrl-Z was seen; nothing is added after it.
    bool dataEnded_ = false;
};

}  // namespace wb
