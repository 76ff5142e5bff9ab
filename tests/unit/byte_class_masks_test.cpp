/*
 * Compares the bit masks of ByteClassMasks with a plain reference worked out one byte at a time
 * from the same class table. The constructor's flag chooses between the vector and the bytewise
 * way, and both have to give the reference's result. One test runs through all byte values with a
 * regular table, the other through random tables and bytes.
 */
#include "byte_class_masks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace wb {
namespace {

// Every byte with the classes of its low three bits, so that each class holds half the bytes
// in a pattern of its own.
std::array<unsigned char, 256> ClassesByLowBits() {
    std::array<unsigned char, 256> classes{};
    // Bit c of an entry stands for class c, so byte 5, binary 101, is in classes 0 and 2 but not
    // in 1.
    for (int byte = 0; byte < 256; ++byte) classes[byte] = static_cast<unsigned char>(byte);
    return classes;
}

ByteClassMasks::Masks Expected(const std::array<unsigned char, 256>& classes,
                               const unsigned char* bytes, std::size_t count) {
    ByteClassMasks::Masks masks{};
    // Byte i sets bit i, so count may be 64 at most: shifting a 64-bit value by 64 or more is
    // undefined. Bits from count upwards stay zero.
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < ByteClassMasks::kClasses; ++c)
            if (classes[bytes[i]] >> c & 1) masks[c] |= std::uint64_t{1} << i;
    return masks;
}

TEST(ByteClassMasks, EveryByteHasItsClassesAtItsBitOneByteOrManyAtATime) {
    const std::array<unsigned char, 256> classes = ClassesByLowBits();
    // 256 bytes are four chunks of 64, so each byte value occurs exactly once.
    std::vector<unsigned char> bytes(256);
    for (int byte = 0; byte < 256; ++byte) bytes[byte] = static_cast<unsigned char>(byte);
    for (const bool vector : {true, false}) {
        const ByteClassMasks masks(classes, vector);
        std::array<ByteClassMasks::Masks, 4> chunks{};
        masks.ofChunks(bytes.data(), 4, chunks.data());
        for (std::size_t chunk = 0; chunk < 4; ++chunk) {
            const unsigned char* at = bytes.data() + 64 * chunk;
            EXPECT_EQ(chunks[chunk], Expected(classes, at, 64)) << vector << " " << chunk;
            EXPECT_EQ(masks.of(at, 64), Expected(classes, at, 64)) << vector << " " << chunk;
            // Fewer than 64: the bits past them stay clear.
            for (const std::size_t count : {0u, 1u, 31u, 32u, 33u, 63u})
                EXPECT_EQ(masks.of(at, count), Expected(classes, at, count))
                    << vector << " " << chunk << " " << count;
        }
    }
}

TEST(ByteClassMasks, AnyTableGivesTheSameMasksByVectorAndByByte) {
    // The fixed seed gives the same tables in each run, so a failing round can be repeated.
    std::mt19937 random(23);
    for (int round = 0; round < 20; ++round) {
        std::array<unsigned char, 256> classes{};
        for (unsigned char& c : classes) c = static_cast<unsigned char>(random() & 0xFF);
        std::vector<unsigned char> bytes(64 * 16);
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random() & 0xFF);
        const ByteClassMasks vector(classes, true), scalar(classes, false);
        std::vector<ByteClassMasks::Masks> byVector(16), byByte(16);
        vector.ofChunks(bytes.data(), 16, byVector.data());
        scalar.ofChunks(bytes.data(), 16, byByte.data());
        for (std::size_t chunk = 0; chunk < 16; ++chunk) {
            // The two ways are compared with each other first, then the bytewise one with the
            // reference, which ties the vector way to the reference as well.
            EXPECT_EQ(byVector[chunk], byByte[chunk]) << round << " " << chunk;
            EXPECT_EQ(byByte[chunk], Expected(classes, bytes.data() + 64 * chunk, 64));
        }
    }
    // No class at all, as a collector without a query has.
    const ByteClassMasks none;
    // A default-made object has to answer with clear masks even for a full chunk.
    std::vector<unsigned char> bytes(64, 'a');
    EXPECT_EQ(none.of(bytes.data(), 64), ByteClassMasks::Masks{});
}

}  // namespace
}  // namespace wb
