// Feeds any index and data to the FreeDict reader, and checks that every article it hands on
// lies inside the data it was given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "freedict_reader.h"

namespace {

[[noreturn]] void Outside(const char* what) {
    std::fprintf(stderr, "%s outside the data\n", what);
    std::abort();
}

bool Inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() &&
                            part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

// Input: two bytes for the index's length, the index, then the data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t indexLength = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    const std::string_view index(reinterpret_cast<const char*>(data + 2), indexLength);
    const std::string_view dict(reinterpret_cast<const char*>(data + 2 + indexLength),
                                size - 2 - indexLength);
    wb::FreeDictReader reader(index, dict);
    std::size_t articles = 0;
    reader.read([&](const wb::FreeDictArticle& article) {
        ++articles;
        if (!Inside(article.headwordLine, dict)) Outside("a headword line");
        for (const std::string_view line : article.translationLines)
            if (!Inside(line, dict)) Outside("a translation line");
    });
    if (articles != reader.counts().articles) {
        std::fprintf(stderr, "the count of articles differs from those handed on\n");
        std::abort();
    }
    return 0;
}
