#include "line_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "line_ends.h"

namespace wb {

namespace {
constexpr char kEndOfData = '\x1A';
}  // namespace

void LineBuffer::FreeBytes::operator()(char* bytes) const noexcept { std::free(bytes); }

LineBuffer::LineBuffer(std::size_t blockSize) : blockSize_(std::max<std::size_t>(blockSize, 1)) {}

void LineBuffer::start() {
    begin_ = end_ = scanned_ = 0;
    dataEnded_ = false;
    bytes_.reset(static_cast<char*>(std::malloc(blockSize_)));
    if (!bytes_) {
        capacity_ = 0;
        throw std::bad_alloc();
    }
    capacity_ = blockSize_;
}

void LineBuffer::release() noexcept {
    bytes_.reset();
    capacity_ = begin_ = end_ = scanned_ = 0;
}

LineBuffer::Room LineBuffer::room(std::size_t bytesLeftHint) {
    if (begin_ > 0) {
        std::memmove(bytes_.get(), bytes_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        // One line fills the whole buffer. Grow geometrically so that a huge line costs linear
        // work, but not past what the source says is left (and a byte to see its end), so that
        // memory stays close to the line's size. Data beyond that is still taken whole,
        // geometrically again once the hint is used up.
        std::size_t grown = capacity_ + std::max(capacity_ / 2, blockSize_);
        if (bytesLeftHint > 0) grown = std::min(grown, end_ + bytesLeftHint + 1);
        char* larger = static_cast<char*>(std::realloc(bytes_.get(), grown));
        if (larger == nullptr) throw std::bad_alloc();
        (void)bytes_.release();
        bytes_.reset(larger);
        capacity_ = grown;
    }
    return {bytes_.get() + end_, std::min(blockSize_, capacity_ - end_)};
}

bool LineBuffer::add(std::size_t count) {
    const char* start = bytes_.get() + end_;
    if (const void* stop = std::memchr(start, kEndOfData, count)) {
        dataEnded_ = true;
        const auto kept = static_cast<std::size_t>(static_cast<const char*>(stop) - start);
        end_ += kept;
        return kept > 0;
    }
    end_ += count;
    return true;
}

std::optional<std::string_view> LineBuffer::takeLines() {
    const std::string_view rest = held();
    if (dataEnded_) {
        begin_ = end_;
        scanned_ = 0;
        return rest;
    }
    const std::size_t from = scanned_;
    std::size_t cr = FindLastLineEnd(rest, from, rest.size());
    scanned_ = rest.size();
    if (cr != std::string_view::npos && cr + 1 == rest.size()) {
        // Whether an LF follows this CR shows only in the next block, which it must then be
        // looked at again with; the lines before it are whole all the same.
        cr = FindLastLineEnd(rest, from, rest.size() - 1);
        scanned_ = rest.size() - 1;
    }
    if (cr == std::string_view::npos) return std::nullopt;
    const std::size_t next = AfterLineEnd(rest, cr);
    begin_ += next;
    scanned_ = 0;
    return rest.substr(0, next);
}

}  // namespace wb
