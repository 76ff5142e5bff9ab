#include "source_bytes.h"

#include <fcntl.h>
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

class OpenFile {
public:
    explicit OpenFile(const std::string& path) {
        fd_ =
            RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
        if (fd_ < 0) FailWithError("cannot open " + path, errno);
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};
}  // namespace

std::string ReadWholeFile(const std::string& path) {
    const OpenFile file(path);
    std::string bytes;
    std::size_t used = 0;
    for (;;) {
        if (bytes.size() - used < kReadSize)
            bytes.resize(std::max(bytes.size() * 2, used + kReadSize));
        const ssize_t got = RetryOnInterrupt(
            [&] { return ::read(file.fd(), bytes.data() + used, bytes.size() - used); });
        if (got < 0) FailWithError("cannot read " + path, errno);
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

std::string InflateGzip(std::string_view compressed, const std::string& path) {
    const auto broken = [&path](const char* why) {
        return ImportFailure(ImportFailure::kFailed,
                             "cannot read " + path + ": no intact gzip data (" + why + ")");
    };
    z_stream stream{};
    // 16 + the largest window: gzip headers only.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw broken("zlib failed to start");
    const std::size_t limit = std::max(compressed.size() * kMostExpansion, kLeastUnpackedLimit);
    // The gzip trailer ends with the data's size modulo 2^32: with one member, as dictzip
    // writes it, the whole size, so the data is inflated in place without growing. Only a
    // size within the limit is believed: the trailer is as unchecked as the rest until the end.
    std::size_t expected = std::min(compressed.size() * 4, limit);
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
                throw ImportFailure(ImportFailure::kFailed,
                                    "cannot read " + path + ": it unpacks to more than " +
                                        std::to_string(kMostExpansion) +
                                        " times its size, which no dictionary does");
            }
            data.resize(std::min(data.size() * 2, limit + 1));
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
