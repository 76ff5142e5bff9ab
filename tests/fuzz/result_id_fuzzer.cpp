// Feeds any string a desktop may send back as a result id to ParseResultId, and any result to
// ResultId, and checks that each undoes the other: an id taken is made again as it was, and a
// result's id is taken back as that result, its fields shortened where they are longer than
// an id carries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <QString>

#include "reply_limits.h"
#include "result_id.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

// Input: the id as UTF-8; read once more as a result, its first byte names the translation
// (its lowest bit) and where the left field ends (the others, as a share of the rest).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString id = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size));
    if (const std::optional<wb::ResultEntry> entry = wb::ParseResultId(id)) {
        if (wb::ResultId(entry->left, entry->right, entry->translation) != id)
            Fail("an id taken is not made again as it was");
    }

    if (size == 0) return 0;
    const std::string_view fields = bytes.substr(1);
    const std::size_t leftSize = fields.size() * (data[0] >> 1) / 127;
    const wb::ResultEntry result{wb::Text(fields.substr(0, leftSize)),
                                 wb::Text(fields.substr(leftSize)),
                                 (data[0] & 1) != 0 ? wb::Side::Left : wb::Side::Right};
    const QString made = wb::ResultId(result.left, result.right, result.translation);
    if (made.size() > wb::kMaxIdChars) Fail("a result's id is longer than an id may be");
    const wb::ResultEntry carried{wb::ShortenedBytes(result.left, wb::kMaxIdFieldBytes),
                                  wb::ShortenedBytes(result.right, wb::kMaxIdFieldBytes),
                                  result.translation};
    if (wb::ParseResultId(made) != carried) Fail("a result's id is not taken back as the result");
    return 0;
}
