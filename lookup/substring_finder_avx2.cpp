// SubstringFinder's AVX2 kernels: the vector loop over 256-bit vectors. Every function that
// touches them is compiled for AVX2 by its target attribute, and SubstringFinder reaches them
// only through avx2Kernel, after asking the processor whether it has AVX2.
#if defined(__x86_64__)
#include <immintrin.h>

// Has to stand before the include, which stops with an #error without it and builds
// WB_VECTOR_INLINE from it.
#define WB_VECTOR_TARGET __attribute__((target("avx2")))
#include "substring_finder_loop.h"

namespace wb {

namespace {
struct Avx2Vector {
    using Lanes = __m256i;
    // The loop runs only while 31 bytes plus the query's length remain, so no load passes the
    // text's end: a 5-byte query needs 36 bytes, and a probe at offset 4 reads bytes 4 to 35.
    static constexpr std::size_t kWidth = 32;
    WB_VECTOR_INLINE static Lanes load(const char* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    WB_VECTOR_INLINE static Lanes broadcast(unsigned char byte) {
        return _mm256_set1_epi8(static_cast<char>(byte));
    }
    WB_VECTOR_INLINE static Lanes equal(Lanes a, Lanes b) { return _mm256_cmpeq_epi8(a, b); }
    WB_VECTOR_INLINE static Lanes either(Lanes a, Lanes b) { return _mm256_or_si256(a, b); }
    WB_VECTOR_INLINE static Lanes both(Lanes a, Lanes b) { return _mm256_and_si256(a, b); }
    // Unsigned because lane 31 lands in the sign bit and the caller subtracts 1 to clear bits.
    // Matches in lanes 3 and 31 give 0x80000008, so at + 3 is compared before at + 31.
    WB_VECTOR_INLINE static unsigned mask(Lanes lanes) {
        return static_cast<unsigned>(_mm256_movemask_epi8(lanes));
    }
};
}  // namespace

// Expects padded counts. Any count but 1, 2 or 4 gets the kernel for 8, which repeats the last
// byte of a smaller set but would test only the first eight of a larger one.
SubstringFinder::Kernel SubstringFinder::avx2Kernel(int firstCount, int secondCount) {
    // The kernels differ only in template arguments, which are no part of a member pointer's type,
    // so all returns agree on one type.
    const auto pick = [secondCount](auto one, auto two, auto four, auto eight) {
        switch (secondCount) {
            case 1: return one;
            case 2: return two;
            case 4: return four;
            default: return eight;
        }
    };
    switch (firstCount) {
        case 1:
            return pick(&SubstringFinder::findVector<Avx2Vector, 1, 1>,
                        &SubstringFinder::findVector<Avx2Vector, 1, 2>,
                        &SubstringFinder::findVector<Avx2Vector, 1, 4>,
                        &SubstringFinder::findVector<Avx2Vector, 1, 8>);
        case 2:
            return pick(&SubstringFinder::findVector<Avx2Vector, 2, 1>,
                        &SubstringFinder::findVector<Avx2Vector, 2, 2>,
                        &SubstringFinder::findVector<Avx2Vector, 2, 4>,
                        &SubstringFinder::findVector<Avx2Vector, 2, 8>);
        case 4:
            return pick(&SubstringFinder::findVector<Avx2Vector, 4, 1>,
                        &SubstringFinder::findVector<Avx2Vector, 4, 2>,
                        &SubstringFinder::findVector<Avx2Vector, 4, 4>,
                        &SubstringFinder::findVector<Avx2Vector, 4, 8>);
        default:
            return pick(&SubstringFinder::findVector<Avx2Vector, 8, 1>,
                        &SubstringFinder::findVector<Avx2Vector, 8, 2>,
                        &SubstringFinder::findVector<Avx2Vector, 8, 4>,
                        &SubstringFinder::findVector<Avx2Vector, 8, 8>);
    }
}

}  // namespace wb
#endif
