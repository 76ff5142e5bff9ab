#include "substring_finder.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wb {

namespace {
// How often a byte turns up in a German-English word list, roughly, in parts per thousand.
// Only the order matters: it picks the query bytes to look for first.
int Frequency(unsigned char byte) {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> f{};
        f.fill(1);
        const char* lower = "etaoinshrdlcumwfgypbvkjxqz";
        const int lowerFrequency[] = {120, 70, 65, 55, 80, 85, 65, 45, 70, 45, 40, 30, 40,
                                      25,  15, 15, 30, 8,  10, 15, 8,  10, 2,  1,  1,  10};
        for (int i = 0; lower[i] != '\0'; ++i) {
            f[static_cast<unsigned char>(lower[i])] = lowerFrequency[i];
            f[static_cast<unsigned char>(lower[i] - 0x20)] = std::max(1, lowerFrequency[i] / 8);
        }
        f[' '] = 150;
        for (const char c : {'{', '}', '[', ']', '(', ')', ';', '.', '|', '\r', '\n'}) f[c] = 20;
        return f;
    }();
    return table[byte];
}

// What probing for a set of bytes costs: the candidates it lets through, and a compare for
// every byte beyond the first in each round.
int Cost(const std::vector<unsigned char>& bytes) {
    constexpr int kCompareCost = 8;
    int sum = 0;
    for (const unsigned char b : bytes) sum += Frequency(b);
    return sum + kCompareCost * static_cast<int>(bytes.size() - 1);
}
}  // namespace

SubstringFinder::SubstringFinder(const Text& query, const ByteMap& textMap,
                                 Instructions instructions)
    : query_(query), textMap_(textMap), twoWay_(query, textMap) {
    if (query_.empty()) return;
    std::vector<Probe> probes(query_.size());
    for (std::size_t i = 0; i < query_.size(); ++i) {
        probes[i].offset = i;
        for (int b = 0; b < 256; ++b)
            if (textMap_(static_cast<unsigned char>(b)) == static_cast<unsigned char>(query_[i]))
                probes[i].textBytes.push_back(static_cast<unsigned char>(b));
        if (probes[i].textBytes.empty()) impossible_ = true;
    }
    std::stable_sort(probes.begin(), probes.end(), [](const Probe& a, const Probe& b) {
        return Cost(a.textBytes) < Cost(b.textBytes);
    });
    first_ = probes[0];
    // A second probe for the same bytes would filter nothing the first does not.
    const auto other = std::find_if(probes.begin() + 1, probes.end(), [&](const Probe& probe) {
        return probe.textBytes != first_.textBytes;
    });
    second_ = other != probes.end() ? *other : probes.back();
    kernel_ = chooseKernel(first_.textBytes.size(), second_.textBytes.size(), instructions);
    // Enough that short texts and the first few candidates never switch.
    compareAllowance_ = 2 * query_.size() + 256;
}

std::size_t SubstringFinder::findTwoWay(std::string_view text, std::size_t from) const {
    return twoWay_.find(text, from, bytesCompared_);
}

std::size_t SubstringFinder::find(std::string_view text, std::size_t from) const {
    if (query_.empty() || impossible_ || from >= text.size() || text.size() - from < query_.size())
        return std::string_view::npos;
    return (this->*kernel_)(text, from);
}

std::size_t SubstringFinder::matchingPrefix(const char* at) const {
    std::size_t i = 0;
    while (i < query_.size() &&
           textMap_(static_cast<unsigned char>(at[i])) == static_cast<unsigned char>(query_[i]))
        ++i;
    return i;
}

std::size_t SubstringFinder::firstCandidateMatching(const char* data, std::size_t at,
                                                    unsigned candidates) const {
    for (; candidates != 0; candidates &= candidates - 1) {
        const auto place = at + static_cast<std::size_t>(__builtin_ctz(candidates));
        const std::size_t matching = matchingPrefix(data + place);
        bytesCompared_ += matching + 1;
        if (matching == query_.size()) return place;
    }
    return std::string_view::npos;
}

#if defined(__x86_64__)
namespace {
__m128i MatchesAny(__m128i bytes, const std::vector<unsigned char>& set) {
    __m128i any = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(set[0])));
    for (std::size_t k = 1; k < set.size(); ++k)
        any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(set[k]))));
    return any;
}

int PaddedCount(std::size_t count) {
    if (count <= 1) return 1;
    if (count <= 2) return 2;
    if (count <= 4) return 4;
    if (count <= 8) return 8;
    return 0;
}

}  // namespace

std::size_t SubstringFinder::findSse2(std::string_view text, std::size_t from) const {
    const char* data = text.data();
    constexpr std::size_t kWidth = 16;
    std::size_t at = from;
    const std::size_t comparedBefore = bytesCompared_;
    // Every candidate of a round must have room for the whole query.
    while (at + kWidth - 1 + query_.size() <= text.size()) {
        const __m128i a =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + first_.offset));
        const __m128i b =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + second_.offset));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(MatchesAny(a, first_.textBytes), MatchesAny(b, second_.textBytes))));
        if (mask != 0) {
            const std::size_t hit = firstCandidateMatching(data, at, mask);
            if (hit != std::string_view::npos) return hit;
            if (comparingCostsTooMuch(bytesCompared_ - comparedBefore, at + kWidth - from)) break;
        }
        at += kWidth;
    }
    return findTwoWay(text, at);
}

// Everything with 256-bit vectors stays inside this one function: handing them to or from a
// function compiled without AVX2 would change how they are passed.
template <int FirstCount, int SecondCount>
__attribute__((target("avx2"))) std::size_t SubstringFinder::findAvx2(std::string_view text,
                                                                      std::size_t from) const {
    __m256i firstSet[FirstCount];
    __m256i secondSet[SecondCount];
    for (int k = 0; k < FirstCount; ++k)
        firstSet[k] = _mm256_set1_epi8(static_cast<char>(
            first_.textBytes[std::min<std::size_t>(k, first_.textBytes.size() - 1)]));
    for (int k = 0; k < SecondCount; ++k)
        secondSet[k] = _mm256_set1_epi8(static_cast<char>(
            second_.textBytes[std::min<std::size_t>(k, second_.textBytes.size() - 1)]));
    const char* data = text.data();
    constexpr std::size_t kWidth = 32;
    std::size_t at = from;
    const std::size_t comparedBefore = bytesCompared_;
    while (at + kWidth - 1 + query_.size() <= text.size()) {
        const __m256i a =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + first_.offset));
        const __m256i b =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + second_.offset));
        __m256i inFirst = _mm256_cmpeq_epi8(a, firstSet[0]);
        for (int k = 1; k < FirstCount; ++k)
            inFirst = _mm256_or_si256(inFirst, _mm256_cmpeq_epi8(a, firstSet[k]));
        __m256i inSecond = _mm256_cmpeq_epi8(b, secondSet[0]);
        for (int k = 1; k < SecondCount; ++k)
            inSecond = _mm256_or_si256(inSecond, _mm256_cmpeq_epi8(b, secondSet[k]));
        const auto mask =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(inFirst, inSecond)));
        if (mask != 0) {
            const std::size_t hit = firstCandidateMatching(data, at, mask);
            if (hit != std::string_view::npos) return hit;
            if (comparingCostsTooMuch(bytesCompared_ - comparedBefore, at + kWidth - from)) break;
        }
        at += kWidth;
    }
    return findTwoWay(text, at);
}

SubstringFinder::Kernel SubstringFinder::chooseKernel(std::size_t firstCount,
                                                      std::size_t secondCount,
                                                      Instructions instructions) {
    if (instructions == Instructions::None) return &SubstringFinder::findTwoWay;
    const int first = PaddedCount(firstCount);
    const int second = PaddedCount(secondCount);
    if (instructions == Instructions::Sse2 || first == 0 || second == 0 ||
        !__builtin_cpu_supports("avx2"))
        return &SubstringFinder::findSse2;
    const auto pick = [second](auto one, auto two, auto four, auto eight) {
        switch (second) {
            case 1: return one;
            case 2: return two;
            case 4: return four;
            default: return eight;
        }
    };
    switch (first) {
        case 1:
            return pick(&SubstringFinder::findAvx2<1, 1>, &SubstringFinder::findAvx2<1, 2>,
                        &SubstringFinder::findAvx2<1, 4>, &SubstringFinder::findAvx2<1, 8>);
        case 2:
            return pick(&SubstringFinder::findAvx2<2, 1>, &SubstringFinder::findAvx2<2, 2>,
                        &SubstringFinder::findAvx2<2, 4>, &SubstringFinder::findAvx2<2, 8>);
        case 4:
            return pick(&SubstringFinder::findAvx2<4, 1>, &SubstringFinder::findAvx2<4, 2>,
                        &SubstringFinder::findAvx2<4, 4>, &SubstringFinder::findAvx2<4, 8>);
        default:
            return pick(&SubstringFinder::findAvx2<8, 1>, &SubstringFinder::findAvx2<8, 2>,
                        &SubstringFinder::findAvx2<8, 4>, &SubstringFinder::findAvx2<8, 8>);
    }
}
#else
SubstringFinder::Kernel SubstringFinder::chooseKernel(std::size_t, std::size_t, Instructions) {
    return &SubstringFinder::findTwoWay;
}
#endif

}  // namespace wb
