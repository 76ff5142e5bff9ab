#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "folding.h"
#include "text.h"

namespace wb {

// Finds a query in text seen through a byte map, without mapping the text: the text matches
// at a place where every byte, once mapped, equals the query's byte. Candidates are found 32
// (or 16) places at a time by testing two of the query's bytes, those cheapest to test (least
// likely to occur, with the fewest text bytes mapping to them), against every text byte that
// maps to them; only candidates are compared in full.
class SubstringFinder {
public:
    // Which vector instructions to use: the best this processor has, or fewer (for tests).
    enum class Instructions { Best, Sse2, None };

    SubstringFinder(const Text& query, const ByteMap& textMap,
                    Instructions instructions = Instructions::Best);

    // The first place at or after `from` where the query starts, or npos.
    std::size_t find(std::string_view text, std::size_t from) const;

private:
    struct Probe {
        std::size_t offset = 0;                // position in the query
        std::vector<unsigned char> textBytes;  // every byte that maps to the query's byte there
    };

    using Kernel = std::size_t (SubstringFinder::*)(std::string_view, std::size_t) const;

    bool matchesAt(const char* at) const;
    // The first place `at` + i, for each bit i set in `candidates`, where the query matches;
    // npos when none does.
    std::size_t firstCandidateMatching(const char* data, std::size_t at,
                                       unsigned candidates) const;
    std::size_t findScalar(std::string_view text, std::size_t from) const;
    std::size_t findSse2(std::string_view text, std::size_t from) const;
    // Sets of text bytes padded to 1, 2, 4 or 8 so that the loop over them unrolls.
    template <int FirstCount, int SecondCount>
    std::size_t findAvx2(std::string_view text, std::size_t from) const;
    static Kernel ChooseKernel(std::size_t firstCount, std::size_t secondCount,
                               Instructions instructions);

    Text query_;
    ByteMap textMap_;
    bool impossible_ = false;  // some query byte is no mapped byte at all
    Probe first_;
    Probe second_;
    Kernel kernel_ = &SubstringFinder::findScalar;
};

}  // namespace wb
