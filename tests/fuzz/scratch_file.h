#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A file of this process's own in TMPDIR (else /tmp), for a target whose reader takes a path:
// "wb-NAME-fuzz.PID".
inline std::string ScratchPath(std::string_view name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/wb-" + std::string(name) +
           "-fuzz." + std::to_string(::getpid());
}

// Replaces the file at `path` with `bytes`; a file that cannot be written ends the run.
inline void WriteScratch(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) std::abort();
}
