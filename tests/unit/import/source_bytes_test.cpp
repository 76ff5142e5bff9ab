#include "source_bytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "import_failure.h"
#include "temp_dir.h"

namespace wb {
namespace {

std::string Gzip(std::string_view data) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(InflateGzip, ReadsOneMemberAndSeveral) {
    std::string big;
    for (int i = 0; i < 100000; ++i) big += "Zeile " + std::to_string(i) + "\n";
    EXPECT_EQ(InflateGzip(Gzip(big), "big.dz"), big);
    EXPECT_EQ(InflateGzip(Gzip("erstes ") + Gzip("zweites"), "two.dz"), "erstes zweites");
    EXPECT_EQ(InflateGzip(Gzip(""), "empty.dz"), "");
}

TEST(InflateGzip, RefusesDataThatIsNoIntactGzip) {
    const std::string whole = Gzip("Haus\nhouse\n");
    const std::string cases[] = {"", "plain text", whole.substr(0, whole.size() - 6),
                                 whole.substr(0, 12) + std::string(whole.size() - 12, 'x')};
    for (const std::string& data : cases) {
        try {
            InflateGzip(data, "bad.dz");
            ADD_FAILURE() << "no failure for " << data.size() << " bytes";
        } catch (const ImportFailure& failure) {
            EXPECT_EQ(failure.status, ImportFailure::kFailed);
            EXPECT_NE(std::string(failure.what()).find("cannot read bad.dz: no intact gzip data"),
                      std::string::npos)
                << failure.what();
        }
    }
}

TEST(ReadWholeFile, ReadsEveryByteAndNamesAFileItCannotOpen) {
    test::TempDir dir;
    std::string bytes(3 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    dir.write("data", bytes);
    EXPECT_EQ(ReadWholeFile("data"), bytes);
    dir.write("empty", "");
    EXPECT_EQ(ReadWholeFile("empty"), "");
    try {
        ReadWholeFile("missing");
        ADD_FAILURE() << "no failure";
    } catch (const ImportFailure& failure) {
        EXPECT_STREQ(failure.what(), "cannot open missing: No such file or directory");
    }
}

}  // namespace
}  // namespace wb
