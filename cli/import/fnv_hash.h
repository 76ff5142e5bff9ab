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

}  // namespace wb
