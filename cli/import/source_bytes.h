#pragma once

#include <string>
#include <string_view>

namespace wb {

// The whole content of the file at `path`, read with POSIX read; pipes and terminals too.
// Throws ImportFailure when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

// The data of gzip `compressed` (one or more members, as dictzip writes them). Throws
// ImportFailure naming `path` when it is no intact gzip data.
std::string InflateGzip(std::string_view compressed, const std::string& path);

}  // namespace wb
