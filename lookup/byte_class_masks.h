#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wb {

// Which bytes of a run of at most 64 belong to each of three classes, as one bit mask per
// class: bit i is set when the byte at i has the class. A byte's classes are the low three
// bits of its entry in the table given; the other bits are ignored. Where the processor has
// AVX2, 32 bytes are classed at once from tables indexed by each half of the byte; elsewhere
// one byte at a time. Both give the same masks.
class ByteClassMasks {
public:
    static constexpr int kClasses = 3;
    using Masks = std::array<std::uint64_t, kClasses>;

    // `vector`: false keeps to one byte at a time even where AVX2 is there (for tests).
    explicit ByteClassMasks(const std::array<unsigned char, 256>& classes, bool vector = true);
    // No byte in any class.
    ByteClassMasks() : ByteClassMasks(std::array<unsigned char, 256>{}) {}

    // The masks of the `count` bytes at `bytes`, count at most 64; bits from count on are
    // clear. Reads exactly `count` bytes.
    [[nodiscard]] Masks of(const unsigned char* bytes, std::size_t count) const;
    // The masks of `chunks` runs of 64 bytes from `bytes` on, into `out`: as `of` gives them,
    // with the tables loaded once.
    void ofChunks(const unsigned char* bytes, std::size_t chunks, Masks* out) const;

    // Per class: for each low half of a byte, a bit for each high half 0-7, and one for each
    // high half 8-15. Public only so that the vector kernel, a free function, can read it.
    struct HalfTables {
        std::array<std::array<unsigned char, 16>, kClasses> lowHighs{};
        std::array<std::array<unsigned char, 16>, kClasses> highHighs{};
    };

private:
    Masks scalar(const unsigned char* bytes, std::size_t count) const;

    std::array<unsigned char, 256> classes_;
    HalfTables halves_;
    bool vector_;
};

}  // namespace wb
