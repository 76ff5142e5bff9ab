#include "two_way_finder.h"

#include <algorithm>
#include <cstring>

namespace wb {

namespace {
// Where a maximal suffix of the query starts, under the byte order or its reverse, and the
// period of that suffix.
std::size_t MaximalSuffix(const unsigned char* query, std::size_t length, bool reversed,
                          std::size_t& period) {
    std::size_t suffix = static_cast<std::size_t>(-1);  // one before the suffix's start
    std::size_t j = 0;  // one before the start of the suffix compared with it
    std::size_t k = 1;  // offset into the current period
    period = 1;
    while (j + k < length) {
        const unsigned char a = query[j + k];
        const unsigned char b = query[suffix + k];
        if (reversed ? b < a : a < b) {
            // The candidate is smaller: the period is the whole prefix so far.
            j += k;
            k = 1;
            period = j - suffix;
        } else if (a == b) {
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            // The candidate is larger: start over from it.
            suffix = j++;
            k = period = 1;
        }
    }
    return suffix + 1;
}
}  // namespace

TwoWayFinder::TwoWayFinder(const Text& query, const ByteMap& textMap)
    : query_(query), textMap_(textMap) {
    if (query_.empty()) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(query_.data());
    const std::size_t length = query_.size();
    if (length < 3) {
        criticalPosition_ = length - 1;
        period_ = 1;
    } else {
        // Of the two maximal suffixes the later one gives a critical factorisation.
        std::size_t period = 1;
        std::size_t reversedPeriod = 1;
        const std::size_t suffix = MaximalSuffix(bytes, length, false, period);
        const std::size_t reversedSuffix = MaximalSuffix(bytes, length, true, reversedPeriod);
        if (reversedSuffix < suffix) {
            criticalPosition_ = suffix;
            period_ = period;
        } else {
            criticalPosition_ = reversedSuffix;
            period_ = reversedPeriod;
        }
    }
    periodic_ = criticalPosition_ + period_ <= length &&
                std::memcmp(bytes, bytes + period_, criticalPosition_) == 0;
    // Without that period, no two places a match could start lie closer than this.
    if (!periodic_) period_ = std::max(criticalPosition_, length - criticalPosition_) + 1;

    std::array<std::size_t, 256> shiftForQueryByte;
    shiftForQueryByte.fill(length);
    for (std::size_t i = 0; i < length; ++i) shiftForQueryByte[bytes[i]] = length - 1 - i;
    for (int b = 0; b < 256; ++b)
        shiftForTextByte_[b] = shiftForQueryByte[textMap_(static_cast<unsigned char>(b))];
}

std::size_t TwoWayFinder::find(std::string_view text, std::size_t from,
                               std::size_t& comparedBytes) const {
    if (query_.empty()) return std::string_view::npos;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const auto* query = reinterpret_cast<const unsigned char*>(query_.data());
    const std::size_t length = query_.size();
    const std::size_t last = length - 1;
    const auto equalAt = [&](std::size_t i, std::size_t at) {
        return textMap_(data[at + i]) == query[i];
    };
    std::size_t compared = 0;
    std::size_t found = std::string_view::npos;
    // Of a periodic query, how many bytes at the start are known to match after a shift by
    // the period.
    std::size_t memory = 0;
    for (std::size_t at = from; at + length <= text.size();) {
        ++compared;
        std::size_t shift = shiftForTextByte_[data[at + last]];
        if (shift > 0) {
            // A periodic query whose last period has just failed cannot match before its end.
            if (memory > 0 && shift < period_) shift = length - period_;
            memory = 0;
            at += shift;
            continue;
        }
        // The right half, up to the last byte, which the shift table has matched.
        const std::size_t rightFrom = std::max(criticalPosition_, memory);
        std::size_t i = rightFrom;
        while (i < last && equalAt(i, at)) ++i;
        compared += i - rightFrom + 1;
        if (i < last) {
            at += i - criticalPosition_ + 1;
            memory = 0;
            continue;
        }
        // The left half, right to left, down to what is known to match.
        std::size_t left = criticalPosition_;
        while (left > memory && equalAt(left - 1, at)) --left;
        compared += criticalPosition_ - left + 1;
        if (left <= memory) {
            found = at;
            break;
        }
        at += period_;
        memory = periodic_ ? length - period_ : 0;
    }
    comparedBytes += compared;
    return found;
}

}  // namespace wb
