// Times ForgivingIndex::Load of a saved index, which a start of the desktop search pays before
// its first answer: the checksum of the whole file read in blocks, then the mapping and the
// checks of its parts. Timed with the file in the system's page cache (warm) and with its pages
// dropped from it before each load (cold, as after a reboot; posix_fadvise drops the clean
// pages of this one file, the rest of the machine's cache stays). Beside it, the same reads
// with the checksum alone, which says what of a load the checksum is.
// Usage: woerterbuch-saved-index-load-bench LIST SAVED_INDEX [RUNS]
#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_identity.h"
#include "forgiving_index.h"

namespace {

using Clock = std::chrono::steady_clock;

bool DropFromPageCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

// The file's checksum as a load reads it: in blocks of 1 MiB through pread.
std::uint64_t ChecksumOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::vector<char> block(std::size_t{1} << 20);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), at);
        if (got <= 0) break;
        XXH3_64bits_update(state, block.data(), static_cast<std::size_t>(got));
        at += got;
    }
    const std::uint64_t sum = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    ::close(fd);
    return sum;
}

struct Figures {
    double median = 0;
    double fastest = 0;
    double slowest = 0;
};

// `runs` timings of `work` in milliseconds, each after `before`; false when `work` failed.
bool Time(int runs, const std::function<void()>& before, const std::function<bool()>& work,
          Figures& figures) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        before();
        const auto start = Clock::now();
        if (!work()) return false;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    figures = {ms[ms.size() / 2], ms.front(), ms.back()};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LIST SAVED_INDEX [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string list = argv[1];
    const std::string saved = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    const wb::FileIdentity identity = wb::IdentityOf(list.c_str());

    const auto load = [&] {
        wb::ForgivingIndex::NotLoaded why{};
        const bool loaded = wb::ForgivingIndex::Load(saved, identity, &why) != nullptr;
        if (!loaded) std::fprintf(stderr, "%s: not loaded (%d)\n", saved.c_str(), int(why));
        return loaded;
    };
    const auto checksum = [&] { return ChecksumOf(saved) != 0; };
    const auto warm = [] {};
    const auto cold = [&] {
        if (!DropFromPageCache(saved)) std::fprintf(stderr, "cannot drop %s\n", saved.c_str());
    };
    // The file read once, so that the warm runs find it cached.
    checksum();

    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(saved, failed);
    std::printf("%s: %.1f MB, %d runs each, milliseconds\n", saved.c_str(),
                failed ? 0.0 : static_cast<double>(bytes) / 1e6, runs);
    std::printf("%-36s %8s %8s %8s\n", "", "median", "fastest", "slowest");
    const struct {
        const char* name;
        std::function<void()> before;
        std::function<bool()> work;
    } cases[] = {
        {"Load, warm page cache", warm, load},
        {"checksum alone, warm page cache", warm, checksum},
        {"Load, cold (file's pages dropped)", cold, load},
        {"checksum alone, cold", cold, checksum},
    };
    for (const auto& one : cases) {
        Figures figures;
        if (!Time(runs, one.before, one.work, figures)) return 1;
        std::printf("%-36s %8.2f %8.2f %8.2f\n", one.name, figures.median, figures.fastest,
                    figures.slowest);
    }
    return 0;
}
