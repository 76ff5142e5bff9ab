/*
 * Classes bytes by table and gathers the answers into 64-bit masks, one per class. The constructor
 * turns the 256-entry table into small half-byte tables and settles once whether the AVX2 kernel
 * is used. Whole chunks of 64 bytes go through ofChunks to that kernel or to the scalar loop;
 * shorter runs always take the scalar loop. After construction nothing changes, so the calls need
 * no order.
 */
#include "byte_class_masks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wb {

namespace {

#if defined(__x86_64__)
// 32 bytes at a time: the low half of each byte picks a row of bits from a table, its high
// half picks the bit. Compiled for AVX2 by its target attribute, and reached only after asking
// the processor whether it has AVX2.
__attribute__((target("avx2"))) void VectorMasks(const ByteClassMasks::HalfTables& halves,
                                                 const unsigned char* bytes, std::size_t chunks,
                                                 ByteClassMasks::Masks* out) {
    constexpr int kClasses = ByteClassMasks::kClasses;
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    // The bit of a high half within its row: 1 << (high & 7).
    const __m256i bitOfHigh =
        _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                         32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    __m256i lows[kClasses], highs[kClasses];
    for (int c = 0; c < kClasses; ++c) {
        // The byte shuffle looks up within each 128-bit lane separately, so both lanes need a copy
        // of the 16-entry table.
        lows[c] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(halves.lowHighs[c].data())));
        highs[c] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(halves.highHighs[c].data())));
    }
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        ByteClassMasks::Masks masks{};
        for (int half = 0; half < 2; ++half) {
            const __m256i data = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(bytes + 64 * chunk + 32 * half));
            const __m256i low = _mm256_and_si256(data, lowNibble);
            // There is no shift of single bytes: the 16-bit shift drags in bits of the
            // neighbouring byte, which the mask clears.
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(data, 4), lowNibble);
            const __m256i bit = _mm256_shuffle_epi8(bitOfHigh, high);
            for (int c = 0; c < kClasses; ++c) {
                // A byte of 0x80 and up has its sign bit set: its row is that of the high
                // halves 8-15.
                const __m256i row = _mm256_blendv_epi8(_mm256_shuffle_epi8(lows[c], low),
                                                       _mm256_shuffle_epi8(highs[c], low), data);
                const __m256i outside =
                    _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), _mm256_setzero_si256());
                // The compare marks the bytes outside the class, hence the inversion. The unsigned
                // 32-bit type keeps a set top bit from spreading into the upper half when widened.
                const auto inside = static_cast<std::uint32_t>(~_mm256_movemask_epi8(outside));
                masks[c] |= static_cast<std::uint64_t>(inside) << (32 * half);
            }
        }
        out[chunk] = masks;
    }
}
#endif

bool HasAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

// The bit for byte 0xC3 (high half 12, low half 3) goes into highHighs[c][3] as 1 << (12 & 7),
// which is 16; VectorMasks finds it by the same split.
ByteClassMasks::ByteClassMasks(const std::array<unsigned char, 256>& classes, bool vector)
    : classes_(classes), vector_(vector && HasAvx2()) {
    for (int byte = 0; byte < 256; ++byte) {
        const int low = byte & 0x0F, high = byte >> 4;
        for (int c = 0; c < kClasses; ++c) {
            if ((classes[byte] >> c & 1) == 0) continue;
            auto& table = high < 8 ? halves_.lowHighs[c] : halves_.highHighs[c];
            table[low] = static_cast<unsigned char>(table[low] | 1 << (high & 7));
        }
    }
}

ByteClassMasks::Masks ByteClassMasks::of(const unsigned char* bytes, std::size_t count) const {
    Masks masks{};
    // The vector kernel loads 64 bytes whatever is asked, so a shorter run must not reach it.
    if (count == 64) ofChunks(bytes, 1, &masks);
    else masks = scalar(bytes, count);
    return masks;
}

void ByteClassMasks::ofChunks(const unsigned char* bytes, std::size_t chunks, Masks* out) const {
#if defined(__x86_64__)
    if (vector_) {
        VectorMasks(halves_, bytes, chunks, out);
        return;
    }
#endif
    for (std::size_t chunk = 0; chunk < chunks; ++chunk)
        out[chunk] = scalar(bytes + 64 * chunk, 64);
}

ByteClassMasks::Masks ByteClassMasks::scalar(const unsigned char* bytes, std::size_t count) const {
    Masks masks{};
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char classes = classes_[bytes[i]];
        // Widened before the shift, as i goes up to 63, beyond the width of an int.
        for (int c = 0; c < kClasses; ++c)
            masks[c] |= static_cast<std::uint64_t>(classes >> c & 1) << i;
    }
    return masks;
}

}  // namespace wb
