#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "folding.h"
#include "text.h"
#include "two_way_finder.h"

namespace wb {

// Finds a query in text seen through a byte map, without mapping the text: the text matches
// at a place where every byte, once mapped, equals the query's byte. Candidates are found 32
// (or 16) places at a time by testing two of the query's bytes, those cheapest to test (least
// likely to occur, with the fewest text bytes mapping to them), against every text byte that
// maps to them; only candidates are compared in full.
// Where the two bytes occur almost everywhere and a mismatch comes late, comparing every
// candidate in full would cost the query's length per text byte. Once the comparisons cost
// more than twice the scanning, the rest of the text is searched with TwoWayFinder, which
// compares each text byte a bounded number of times; the vector kernels' tails use it too.
class SubstringFinder {
public:
    // Which vector instructions to use: the best this processor has, or fewer (for tests).
    enum class Instructions { Best, Sse2, None };

    SubstringFinder(const Text& query, const ByteMap& textMap,
                    Instructions instructions = Instructions::Best);

    // The first place at or after `from` where the query starts, or npos.
    std::size_t find(std::string_view text, std::size_t from) const;

    // How many text bytes all finds so far have compared with the query's bytes beyond the
    // vector filter: what a search costs per byte, so that tests can hold it to a bound.
    std::size_t bytesCompared() const { return bytesCompared_; }

private:
    struct Probe {
        std::size_t offset = 0;                // position in the query
        std::vector<unsigned char> textBytes;  // every byte that maps to the query's byte there
    };

    using Kernel = std::size_t (SubstringFinder::*)(std::string_view, std::size_t) const;

    // How many bytes from `at` on equal the query's, once mapped (the query's length at a match).
    std::size_t matchingPrefix(const char* at) const;
    // The first place `at` + i, for each bit i set in `candidates`, where the query matches;
    // npos when none does.
    std::size_t firstCandidateMatching(const char* data, std::size_t at, unsigned candidates) const;
    // Whether comparing candidates has stopped paying off after `scanned` text bytes.
    bool comparingCostsTooMuch(std::size_t compared, std::size_t scanned) const {
        return compared > 2 * scanned + compareAllowance_;
    }
    std::size_t findTwoWay(std::string_view text, std::size_t from) const;
    // The vector kernel over the vector type of one instruction set (substring_finder_loop.h).
    // FirstCount and SecondCount are the sizes of the probes' sets of text bytes, padded to 1,
    // 2, 4 or 8 so that the loop over them unrolls, or 0 for a set of any size.
    template <class Vector, int FirstCount, int SecondCount>
    std::size_t findVector(std::string_view text, std::size_t from) const;
    static Kernel chooseKernel(std::size_t firstCount, std::size_t secondCount,
                               Instructions instructions);
    // The AVX2 kernel for sets padded to these sizes (substring_finder_avx2.cpp); only for a
    // processor that has AVX2.
    static Kernel avx2Kernel(int firstCount, int secondCount);

    Text query_;
    ByteMap textMap_;
    bool impossible_ = false;  // some query byte is no mapped byte at all
    Probe first_;
    Probe second_;
    Kernel kernel_ = &SubstringFinder::findTwoWay;
    std::size_t compareAllowance_ = 0;
    TwoWayFinder twoWay_;
    mutable std::size_t bytesCompared_ = 0;
};

}  // namespace wb
