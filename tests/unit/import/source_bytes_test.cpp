/*
 * Gives InflateGzip and ReadWholeFile good and bad input: good input has to come back byte for
 * byte, bad input has to end in an ImportFailure with an exact message. Gzip packs the input in
 * memory, and some tests then cut, join or alter its bytes. In the tests of failures, an
 * ADD_FAILURE after the call catches a return without an exception. The test with little memory
 * runs in a child process, because its limit holds for the whole process.
 */
#include "source_bytes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "import_failure.h"
#include "temp_dir.h"

namespace wb {
namespace {

std::string Gzip(std::string_view data) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the most that the packed data can take, so a single deflate call with
    // Z_FINISH has room to reach Z_STREAM_END.
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    // zlib declares its input pointer without const, but deflate only reads from it.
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
    // Gzip members may follow one another in a file, so reading has to go on after the end of the
    // first.
    EXPECT_EQ(InflateGzip(Gzip("erstes ") + Gzip("zweites"), "two.dz"), "erstes zweites");
    EXPECT_EQ(InflateGzip(Gzip(""), "empty.dz"), "");
}

TEST(InflateGzip, RefusesDataThatIsNoIntactGzip) {
    const std::string whole = Gzip("Haus\nhouse\n");
    // The third case loses 6 bytes of the 8-byte trailer, which holds the checksum and the size.
    // The fourth keeps the 10-byte header and 2 bytes more, followed by bytes that do not belong
    // to the packed data.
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

TEST(InflateGzip, RefusesDataThatUnpacksToFarMoreThanADictionary) {
    const std::string zeros(16 << 20, '\0');
    std::string members;
    // 16 members of 1 MiB each. One such member alone is accepted, as the end of this test shows,
    // so the limit has to apply to the sum over all members.
    for (int i = 0; i < 16; ++i) members += Gzip(std::string_view(zeros).substr(0, 1 << 20));
    for (const std::string& bomb : {Gzip(zeros), members}) {
        try {
            InflateGzip(bomb, "bomb.dz");
            ADD_FAILURE() << "no failure for " << bomb.size() << " bytes";
        } catch (const ImportFailure& failure) {
            EXPECT_EQ(failure.status, ImportFailure::kFailed);
            EXPECT_STREQ(failure.what(),
                         "cannot read bomb.dz: it unpacks to more than 64 times "
                         "its size, which no dictionary does");
        }
    }
    // A small file may unpack to a megabyte, and text to 64 times its size.
    EXPECT_EQ(InflateGzip(Gzip(std::string_view(zeros).substr(0, 1 << 20)), "zeros.dz").size(),
              std::size_t{1} << 20);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That question
// stands in an #if of its own because a preprocessor without __has_feature could not parse it.
#define WB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WB_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef WB_ADDRESS_SANITIZER
// Inflates `data` with 256 MB of address space to spare and exits: 0 with the message of the
// ImportFailure it ends with on stderr, 1 when it returns, 2 when no limit could be set.
[[noreturn]] void InflateWithLittleMemory(const std::string& data) {
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    // RLIMIT_AS covers what the process has mapped already, so its present size is added to the
    // 256 MiB. The first number in statm is that size, in pages.
    const rlim_t bytes = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256 << 20);
    const rlimit limit{bytes, bytes};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    try {
        InflateGzip(data, "claim.dz");
    } catch (const ImportFailure& failure) {
        std::fputs(failure.what(), stderr);
        std::_Exit(0);
    }
    std::_Exit(1);
}
#endif

// The size in the gzip trailer is unchecked until the end: a damaged file that claims 4 GB must
// not make the import reserve them.
TEST(InflateGzip, ReservesNoSizeThatTheTrailerAloneClaims) {
#ifdef WB_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer keeps terabytes of address space; no limit can be set";
#else
    std::string claim = Gzip("Haus\nhouse\n");
    // The last four bytes of a gzip member are the unpacked size, lowest byte first: these make
    // 0xFFFFFFF0, or 4,294,967,280 bytes. The packed data before them stays intact.
    claim.replace(claim.size() - 4, 4, "\xF0\xFF\xFF\xFF");
    // EXPECT_EXIT runs the call in a child process, so the limit does not reach the other tests.
    // The message is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(InflateWithLittleMemory(claim), ::testing::ExitedWithCode(0),
                "cannot read claim.dz: no intact gzip data \\(damaged\\)");
#endif
}

TEST(InflateGzip, RefusesDataThatUnpacksToMoreThanItsCapWhateverItsSize) {
    std::string text;
    // The changing numbers keep the text from shrinking to a 64th of its size, so it is the cap
    // that refuses it below and not the rule on the ratio.
    for (int i = 0; text.size() <= (1 << 20); ++i) text += "Wort" + std::to_string(i * 7919) + "\n";
    const std::string packed = Gzip(text);
    // The cap is inclusive: a text of just that size is still read.
    EXPECT_EQ(InflateGzip(packed, "text.dz", text.size()), text);
    try {
        InflateGzip(packed, "text.dz", 1 << 20);
        ADD_FAILURE() << "no failure";
    } catch (const ImportFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "cannot read text.dz: it unpacks to more than 1 MiB, more than any "
                     "dictionary");
    }
}

TEST(ReadWholeFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
    test::TempDir dir;
    // Opening a pipe for reading normally waits for a writer, and there is none here, while
    // /dev/zero never comes to an end. Either would hang the test if it were read like a file.
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    ASSERT_EQ(::mkdir("folder", 0700), 0);
    for (const auto& [path, kind] :
         {std::pair{"fifo", "a named pipe or a pipe"}, std::pair{"folder", "a folder"},
          std::pair{"/dev/zero", "a device"}}) {
        try {
            ReadWholeFile(path);
            ADD_FAILURE() << "no failure for " << path;
        } catch (const ImportFailure& failure) {
            EXPECT_EQ(failure.what(),
                      "cannot read " + std::string(path) + ": it is " + kind + ", not a file");
        }
    }
}

TEST(ReadWholeFile, RefusesAFileLargerThanItsCap) {
    test::TempDir dir;
    dir.write("data", std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadWholeFile("data", 1 << 20).size(), std::size_t{1} << 20);
    try {
        // One byte less than the file holds. This cap is no whole number of MiB, so the message
        // gives it in bytes.
        ReadWholeFile("data", (1 << 20) - 1);
        ADD_FAILURE() << "no failure";
    } catch (const ImportFailure& failure) {
        EXPECT_STREQ(failure.what(),
                     "cannot read data: it holds more than 1048575 bytes, more than any "
                     "dictionary");
    }
}

TEST(ReadWholeFile, ReadsEveryByteAndNamesAFileItCannotOpen) {
    test::TempDir dir;
    std::string bytes(3 << 20, '\0');
    // Since 7 is odd, i * 7 runs through all 256 byte values, among them NUL, CR and LF.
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
