#include "source_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "import_failure.h"
#include "retry_on_interrupt.h"

namespace wb {

namespace {
constexpr std::size_t kReadSize = 1 << 20;
// A dictionary's text shrinks in gzip to a third or a sixth, never to a 64th; data that unpacks
// to more than that (a gzip bomb: a few megabytes that unpack to gigabytes) is refused before
// it fills the memory. Small files may unpack to a megabyte whatever their size.
constexpr std::size_t kMostExpansion = 64;
constexpr std::size_t kLeastUnpackedLimit = 1 << 20;

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe or a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

// A regular file open for reading: a pipe or a device could keep the import waiting or
// reading for ever. O_NONBLOCK keeps the open of a named pipe from waiting for
// a writer; a regular file reads as it would without it.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) {
        fd_ = RetryOnInterrupt(
            [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
        if (fd_ < 0) FailWithError("cannot open " + path, errno);
        if (::fstat(fd_, &status_) != 0) {
            const int error = errno;
            ::close(fd_);
            FailWithError("cannot read the status of " + path, error);
        }
        if (!S_ISREG(status_.st_mode)) {
            ::close(fd_);
            throw ImportFailure(
                ImportFailure::kFailed,
                "cannot read " + path + ": it is " + KindOf(status_.st_mode) + ", not a file");
        }
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    std::size_t size() const {
        return static_cast<std::size_t>(std::max<off_t>(status_.st_size, 0));
    }

private:
    int fd_;
    struct stat status_ {};
};

[[noreturn]] void FailLargerThan(const std::string& path, std::size_t mostBytes) {
    throw ImportFailure(ImportFailure::kFailed, "cannot read " + path + ": it holds more than " +
                                                    InMebibytes(mostBytes) +
                                                    ", more than any dictionary");
}
}  // namespace

std::string InMebibytes(std::size_t bytes) {
    constexpr std::size_t kMebibyte = std::size_t{1} << 20;
    if (bytes % kMebibyte != 0) return std::to_string(bytes) + " bytes";
    return std::to_string(bytes / kMebibyte) + " MiB";
}

std::string ReadWholeFile(const std::string& path, std::size_t mostBytes) {
    const OpenFile file(path);
    if (file.size() > mostBytes) FailLargerThan(path, mostBytes);
    // One byte beyond the size the file claims shows its end, or that it grew.
    std::string bytes(file.size() + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used > mostBytes) FailLargerThan(path, mostBytes);
        if (used == bytes.size())
            bytes.resize(std::min(std::max(bytes.size() * 2, used + kReadSize), mostBytes + 1));
        const ssize_t got = RetryOnInterrupt(
            [&] { return ::read(file.fd(), bytes.data() + used, bytes.size() - used); });
        if (got < 0) FailWithError("cannot read " + path, errno);
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

std::string InflateGzip(std::string_view compressed, const std::string& path,
                        std::size_t mostBytes) {
    const auto broken = [&path](const char* why) {
        return ImportFailure(ImportFailure::kFailed,
                             "cannot read " + path + ": no intact gzip data (" + why + ")");
    };
    z_stream stream{};
    // 16 + the largest window: gzip headers only.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw broken("zlib failed to start");
    const std::size_t byExpansion =
        std::max(compressed.size() * kMostExpansion, kLeastUnpackedLimit);
    const std::size_t limit = std::min(byExpansion, mostBytes);
    // The gzip trailer ends with the data's size modulo 2^32: with one member, as dictzip
    // writes it, the whole size, so the data is inflated in place without growing. Only a
    // size within the limit is believed: the trailer is as unchecked as the rest until the end.
    std::size_t expected = std::min(compressed.size() * 4, limit + 1);
    if (compressed.size() >= 4) {
        const auto* tail =
            reinterpret_cast<const unsigned char*>(compressed.data() + compressed.size() - 4);
        const std::size_t trailerSize =
            tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<std::size_t>(tail[3]) << 24;
        if (trailerSize >= compressed.size() && trailerSize <= limit) expected = trailerSize + 1;
    }
    std::string data;
    data.resize(std::max<std::size_t>(expected, 1 << 16));
    std::size_t used = 0;
    std::size_t consumed = 0;
    int result = Z_OK;
    do {
        if (used == data.size()) {
            if (used > limit) {
                inflateEnd(&stream);
                if (limit == mostBytes)
                    throw ImportFailure(ImportFailure::kFailed,
                                        "cannot read " + path + ": it unpacks to more than " +
                                            InMebibytes(mostBytes) + ", more than any dictionary");
                throw ImportFailure(ImportFailure::kFailed,
                                    "cannot read " + path + ": it unpacks to more than " +
                                        std::to_string(kMostExpansion) +
                                        " times its size, which no dictionary does");
            }
            // Straight to one byte past the limit from a quarter of it: growing by doubling up
            // to the limit would hold the data twice near it, and copy it once more to see the
            // byte beyond.
            data.resize(data.size() * 4 >= limit ? limit + 1 : data.size() * 2);
        }
        const std::size_t input =
            std::min<std::size_t>(compressed.size() - consumed, std::numeric_limits<uInt>::max());
        const std::size_t room =
            std::min<std::size_t>(data.size() - used, std::numeric_limits<uInt>::max());
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
        stream.avail_in = static_cast<uInt>(input);
        stream.next_out = reinterpret_cast<Bytef*>(data.data() + used);
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        consumed += input - stream.avail_in;
        used += room - stream.avail_out;
        if (result == Z_STREAM_END && consumed < compressed.size()) {
            // Another member follows.
            if (inflateReset(&stream) != Z_OK) break;
            result = Z_OK;
        } else if (result == Z_BUF_ERROR && stream.avail_out != 0) {
            break;  // the data ends inside a member
        }
    } while (result == Z_OK || result == Z_BUF_ERROR);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw broken(result == Z_BUF_ERROR ? "cut short" : "damaged");
    data.resize(used);
    return data;
}

}  // namespace wb
