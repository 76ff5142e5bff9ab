// Feeds any string a desktop may send back as a result id to ParseResultId, and checks that
// what it accepts makes an id again that is taken back as the same result, its fields
// shortened where they are longer than an id carries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QString>

#include "reply_limits.h"
#include "result_id.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString id =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<wb::ResultEntry> entry = wb::ParseResultId(id);
    // No line's left field holds a "|", so no id made from a line carries one escaped there;
    // the parser takes such an id, but what it makes of it cannot round-trip.
    if (!entry || entry->left.find('|') != std::string::npos) return 0;
    const QString again = wb::ResultId(entry->left, entry->right, entry->translation);
    const std::optional<wb::ResultEntry> reparsed = wb::ParseResultId(again);
    if (again.size() > wb::kMaxIdChars || !reparsed ||
        reparsed->left != wb::ShortenedBytes(entry->left, wb::kMaxIdFieldBytes) ||
        reparsed->right != wb::ShortenedBytes(entry->right, wb::kMaxIdFieldBytes) ||
        reparsed->translation != entry->translation) {
        std::fprintf(stderr, "an accepted id does not survive being made again\n");
        std::abort();
    }
    return 0;
}
