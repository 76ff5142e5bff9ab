#pragma once

// SubstringFinder's vector loop, written once over the width of the vector. Only the
// translation unit of an instruction set includes it: it defines WB_VECTOR_TARGET first (the
// target attribute its vector operations need, or nothing) and then a Vector type:
//   Lanes                      the vector type; kWidth, how many bytes it holds
//   load(p), broadcast(byte)   kWidth bytes from p; the byte in every lane
//   equal, either, both        per lane: a == b, a | b, a & b
//   mask(lanes)                the top bit of each lane, lane i as bit i
// Each function here that takes or returns a vector carries WB_VECTOR_TARGET and is always
// inlined into the kernel: handing a vector between functions compiled for different
// instruction sets would change how it is passed, and a function without the attribute cannot
// inline AVX2 instructions. A template cannot take the attribute from a parameter, hence one
// translation unit per instruction set; each instantiates findVector only with its own Vector
// type, so that no instantiation is shared between them.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "substring_finder.h"

#ifndef WB_VECTOR_TARGET
#error "WB_VECTOR_TARGET must be defined before substring_finder_loop.h is included"
#endif
#define WB_VECTOR_INLINE WB_VECTOR_TARGET __attribute__((always_inline))

namespace wb {

// The count of a set of text bytes that may have any size.
constexpr int kAnyCount = 0;

// Internal to each translation unit, as each compiles it for its own instruction set.
namespace {

// A probe's text bytes, each in every lane of a vector: Count of them (the last repeated
// where the probe has fewer), or all of them for kAnyCount.
template <class Vector, int Count>
class ProbeLanes {
public:
    using Lanes = typename Vector::Lanes;

    WB_VECTOR_INLINE explicit ProbeLanes(const std::vector<unsigned char>& bytes)
        : count_(Count != kAnyCount ? Count : static_cast<int>(bytes.size())) {
        for (int k = 0; k < count_; ++k)
            lanes_[k] =
                Vector::broadcast(bytes[std::min(static_cast<std::size_t>(k), bytes.size() - 1)]);
    }

    // The lanes of `bytes` that hold one of the probe's bytes.
    WB_VECTOR_INLINE Lanes matches(Lanes bytes) const {
        // A constant where it can be, so that the loop unrolls.
        const int count = Count != kAnyCount ? Count : count_;
        Lanes any = Vector::equal(bytes, lanes_[0]);
        for (int k = 1; k < count; ++k) any = Vector::either(any, Vector::equal(bytes, lanes_[k]));
        return any;
    }

private:
    int count_;
    Lanes lanes_[Count != kAnyCount ? Count : 256];  // a set holds 256 byte values at most
};

}  // namespace

// Defined here, without the target attribute, so that each kernel inlines them: the loop
// then keeps the probes' offsets in registers rather than reading them after every call.
inline std::size_t SubstringFinder::matchingPrefix(const char* at) const {
    std::size_t i = 0;
    while (i < query_.size() &&
           textMap_(static_cast<unsigned char>(at[i])) == static_cast<unsigned char>(query_[i]))
        ++i;
    return i;
}

inline std::size_t SubstringFinder::firstCandidateMatching(const char* data, std::size_t at,
                                                           unsigned candidates) const {
    for (; candidates != 0; candidates &= candidates - 1) {
        const auto place = at + static_cast<std::size_t>(__builtin_ctz(candidates));
        const std::size_t matching = matchingPrefix(data + place);
        bytesCompared_ += matching + 1;
        if (matching == query_.size()) return place;
    }
    return std::string_view::npos;
}

template <class Vector, int FirstCount, int SecondCount>
WB_VECTOR_TARGET std::size_t SubstringFinder::findVector(std::string_view text,
                                                         std::size_t from) const {
    const ProbeLanes<Vector, FirstCount> firstLanes(first_.textBytes);
    const ProbeLanes<Vector, SecondCount> secondLanes(second_.textBytes);
    const char* data = text.data();
    constexpr std::size_t kWidth = Vector::kWidth;
    std::size_t at = from;
    const std::size_t comparedBefore = bytesCompared_;
    // Every candidate of a round must have room for the whole query.
    while (at + kWidth - 1 + query_.size() <= text.size()) {
        const auto inFirst = firstLanes.matches(Vector::load(data + at + first_.offset));
        const auto inSecond = secondLanes.matches(Vector::load(data + at + second_.offset));
        const unsigned mask = Vector::mask(Vector::both(inFirst, inSecond));
        if (mask != 0) {
            const std::size_t hit = firstCandidateMatching(data, at, mask);
            if (hit != std::string_view::npos) return hit;
            if (comparingCostsTooMuch(bytesCompared_ - comparedBefore, at + kWidth - from)) break;
        }
        at += kWidth;
    }
    return findTwoWay(text, at);
}

}  // namespace wb
