#include "substring_finder.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

// The SSE2 kernel: SSE2 is part of every x86-64 processor.
#define WB_VECTOR_TARGET
#include "substring_finder_loop.h"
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

#if defined(__x86_64__)
namespace {
struct Sse2Vector {
    using Lanes = __m128i;
    static constexpr std::size_t kWidth = 16;
    static Lanes load(const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    static Lanes broadcast(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Lanes equal(Lanes a, Lanes b) { return _mm_cmpeq_epi8(a, b); }
    static Lanes either(Lanes a, Lanes b) { return _mm_or_si128(a, b); }
    static Lanes both(Lanes a, Lanes b) { return _mm_and_si128(a, b); }
    static unsigned mask(Lanes lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }
};

// How many text bytes a set is padded to for the AVX2 kernels, or kAnyCount beyond 8.
int PaddedCount(std::size_t count) {
    if (count <= 1) return 1;
    if (count <= 2) return 2;
    if (count <= 4) return 4;
    if (count <= 8) return 8;
    return kAnyCount;
}
}  // namespace

SubstringFinder::Kernel SubstringFinder::chooseKernel(std::size_t firstCount,
                                                      std::size_t secondCount,
                                                      Instructions instructions) {
    if (instructions == Instructions::None) return &SubstringFinder::findTwoWay;
    const int first = PaddedCount(firstCount);
    const int second = PaddedCount(secondCount);
    if (instructions == Instructions::Sse2 || first == kAnyCount || second == kAnyCount ||
        !__builtin_cpu_supports("avx2"))
        return &SubstringFinder::findVector<Sse2Vector, kAnyCount, kAnyCount>;
    return avx2Kernel(first, second);
}
#else
SubstringFinder::Kernel SubstringFinder::chooseKernel(std::size_t, std::size_t, Instructions) {
    return &SubstringFinder::findTwoWay;
}
#endif

}  // namespace wb
