#pragma once

#include <cstdint>
#include <string_view>

namespace wb {

// FNV-1a: the importer hashes short lines and words, and it spreads them well enough.
inline std::uint32_t FnvHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

inline std::uint64_t FnvHash64(std::string_view text) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return hash;
}

}  // namespace wb
