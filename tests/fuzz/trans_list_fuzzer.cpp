// Feeds any bytes to the trans-de-en reader, in chunks of a chosen size, and checks that the
// pairs do not depend on how the source was cut.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "trans_list_reader.h"

namespace {

struct Pair {
    std::size_t line;
    std::string german;
    std::string english;
    bool operator==(const Pair&) const = default;
};

std::vector<Pair> Read(std::string_view source, std::size_t chunk) {
    std::vector<Pair> pairs;
    wb::TransListReader reader([&](const wb::SubEntryPair& pair) {
        pairs.push_back({pair.lineNumber, std::string(pair.german), std::string(pair.english)});
    });
    for (std::size_t at = 0; at < source.size(); at += chunk) reader.feed(source.substr(at, chunk));
    reader.finish();
    return pairs;
}

}  // namespace

// Input: one byte for the chunk size, then the source.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t chunk = 1 + data[0] % 32;
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    if (Read(source, chunk) != Read(source, source.size() + 1)) {
        std::fprintf(stderr, "the pairs depend on the chunk size\n");
        std::abort();
    }
    return 0;
}
