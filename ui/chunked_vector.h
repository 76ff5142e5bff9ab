#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace wb {

// An array that only grows, kept in chunks of a mebibyte: growing never copies what is there
// and never holds room for more than one chunk beyond it, where a vector would hold up to as
// much again. The result list keeps its text and its indexes in these.
template <class T>
class ChunkedVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t at) const { return chunks_[at / kChunk][at % kChunk]; }
    T& operator[](std::size_t at) { return chunks_[at / kChunk][at % kChunk]; }

    void push_back(T value) {
        makeRoom();
        (*this)[size_++] = value;
    }

    void append(const T* values, std::size_t count) {
        while (count > 0) {
            makeRoom();
            const std::size_t room = kChunk - size_ % kChunk;
            const std::size_t now = count < room ? count : room;
            std::copy(values, values + now, &(*this)[size_]);
            size_ += now;
            values += now;
            count -= now;
        }
    }

private:
    static constexpr std::size_t kChunk = (std::size_t{1} << 20) / sizeof(T);

    void makeRoom() {
        // Left uninitialised: the system gives a page only once something is written to it.
        if (size_ == chunks_.size() * kChunk) chunks_.emplace_back(new T[kChunk]);
    }

    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace wb
