#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wb {

// What a source may hold, whoever built it: the importer holds a source whole, so these caps
// bound its memory. The largest real ones stand well within them: Debian's trans-de-en is
// 24 MiB, FreeDict's deu-eng index 12 MiB and its articles 96 MiB unpacked.
inline constexpr std::size_t kMostListBytes = std::size_t{64} << 20;      // a list, an index
inline constexpr std::size_t kMostArticleBytes = std::size_t{128} << 20;  // FreeDict articles

// The whole content of the regular file at `path`, read with POSIX read. Throws ImportFailure
// naming `path` when it cannot be opened or read, when it is no regular file (a named pipe
// or a device could keep the import waiting or reading for ever; the open itself does not
// wait), or when it holds more than `mostBytes`.
std::string ReadWholeFile(const std::string& path, std::size_t mostBytes = kMostListBytes);

// The data of gzip `compressed` (one or more members, as dictzip writes them). Throws
// ImportFailure naming `path` when it is no intact gzip data, or when it unpacks to more than
// `mostBytes` or to far more than its size (a gzip bomb), before the memory fills.
std::string InflateGzip(std::string_view compressed, const std::string& path,
                        std::size_t mostBytes = kMostArticleBytes);

// A cap as the messages name it: "64 MiB", or "1000 bytes" where it is no whole number of MiB.
std::string InMebibytes(std::size_t bytes);

}  // namespace wb
