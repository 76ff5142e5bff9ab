/*
 * Feeds DecodeJpeg with the committed background picture, with small pictures encoded in memory by
 * libjpeg, and with damaged copies of the background. Good bytes must come out as an image of the
 * right size and colours, checked against known values and against Qt's own reader. Bytes that
 * cannot be decoded in full, and pictures beyond the size limit, must end in a PictureError that
 * names the reason. The tests on damaged and stray bytes also require that nothing is printed to
 * stderr.
 */
#include "jpeg_image.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// After <cstdio>: jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>

namespace wb {
namespace {

// ADD_FAILURE records the failure but does not leave the function, so a file that cannot be opened
// still yields an empty array to the caller.
QByteArray ReadBackground() {
    QFile file(QStringLiteral(WB_BACKGROUND_JPG));
    if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot open " << WB_BACKGROUND_JPG;
    return file.readAll();
}

// Writes a small JPEG with libjpeg, for the shapes of picture the committed files do not
// cover. `pixels` holds width * height * components bytes, row after row.
QByteArray EncodeJpeg(int width, int height, int components,
                      const std::vector<unsigned char>& pixels) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on an error, so wrong arguments here stop the
    // whole test program.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory itself and enlarges it as
    // needed. Pointer and size are final after jpeg_finish_compress, and freeing the buffer is
    // left to the caller.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set before, and they include a quality, so
    // the quality of 100 is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. In a grey picture 32
    // pixels wide, row 2 starts at byte 2 * 32 * 1 = 64. The const_cast is there because libjpeg's
    // row type is not const; it just reads the row.
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(pixels.data() +
                                         std::size_t{info.next_scanline} * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // QByteArray copies the bytes, so the buffer can be freed right after.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

QByteArray FlatGreyJpeg(int width, int height, unsigned char grey) {
    return EncodeJpeg(width, height, 1,
                      std::vector<unsigned char>(std::size_t(width) * height, grey));
}

TEST(DecodeJpeg, DecodesTheBackgroundAsADarkBluePicture) {
    const QImage image = DecodeJpeg(ReadBackground());
    ASSERT_EQ(image.size(), QSize(350, 350));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // The lettering and the lines are lighter blue, so every pixel is blue first, and none is
    // bright enough to swallow the white text drawn on top.
    int notBlue = 0;
    int tooBright = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Blue must lead red by more than 40 and green by more than 20: (20, 40, 61) passes,
            // (20, 41, 61) is counted. Counting gives one failure with a total instead of up to
            // 122500 messages.
            if (qBlue(pixel) <= qRed(pixel) + 40 || qBlue(pixel) <= qGreen(pixel) + 20) ++notBlue;
            if (qGray(pixel) > 128) ++tooBright;
        }
    }
    EXPECT_EQ(notBlue, 0);
    EXPECT_EQ(tooBright, 0);
}

TEST(DecodeJpeg, AgreesWithQtsOwnReader) {
    if (!QImageReader::supportedImageFormats().contains("jpeg")) {
        GTEST_SKIP() << "Qt has no JPEG plugin here to compare with";
    }
    const QByteArray bytes = ReadBackground();
    const QImage ours = DecodeJpeg(bytes);
    const QImage theirs = QImage::fromData(bytes, "JPEG");
    // Both pictures are read at the same coordinates below, so different sizes must stop the test
    // here.
    ASSERT_EQ(theirs.size(), ours.size());
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = theirs.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Decoders may round differently, so a difference of 1 in a colour channel is allowed, but no
    // more.
    EXPECT_LE(worst, 1);
}

TEST(DecodeJpeg, GreyscaleComesOutAsRgb) {
    // Flat 8 x 8 blocks survive JPEG's rounding almost unchanged.
    const unsigned char greys[] = {0, 64, 200, 255};
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 8; ++y) {
        // Each row is four runs of 8 equal pixels, 32 in total, which matches JPEG's 8 x 8 blocks.
        // Below, x / 8 finds the run again: x = 17 gives index 2, grey 200.
        for (unsigned char grey : greys) pixels.insert(pixels.end(), 8, grey);
    }
    const QImage image = DecodeJpeg(EncodeJpeg(32, 8, 1, pixels));
    ASSERT_EQ(image.size(), QSize(32, 8));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int grey = greys[x / 8];
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(qRed(pixel), qGreen(pixel));
            EXPECT_EQ(qGreen(pixel), qBlue(pixel));
            EXPECT_NEAR(qRed(pixel), grey, 2);
        }
    }
}

TEST(DecodeJpeg, RefusesPicturesLargerThanTheLimit) {
    // The limit applies to each side by itself and includes the limit value. The other side stays
    // at 8 so that the pictures remain small.
    const struct {
        int width;
        int height;
        bool fits;
    } cases[] = {
        {kMaxPictureSide, 8, true},
        {8, kMaxPictureSide, true},
        {kMaxPictureSide + 1, 8, false},
        {8, kMaxPictureSide + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const QByteArray bytes = FlatGreyJpeg(c.width, c.height, 90);
        if (c.fits) {
            EXPECT_EQ(DecodeJpeg(bytes).size(), QSize(c.width, c.height));
            continue;
        }
        try {
            (void)DecodeJpeg(bytes);
            ADD_FAILURE() << "decoded a picture larger than the limit";
        } catch (const PictureError& error) {
            // The text is checked too, so that a PictureError thrown for some other reason does
            // not count as a refusal by size.
            EXPECT_NE(std::string(error.what()).find("too large"), std::string::npos)
                << error.what();
        }
    }
}

TEST(DecodeJpeg, DamagedBytesThrowWithLibjpegsReason) {
    const QByteArray background = ReadBackground();
    ASSERT_GT(background.size(), 1000);

    std::mt19937 random(20240611);
    // The seed is fixed and the sequence of mt19937 is laid down by the C++ standard, so each run
    // tests the same bytes.
    QByteArray noise(1000, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
    noise[0] = 'x';  // whatever the seed, it must not start like a JPEG

    // libjpeg itself treats a premature end as a mere warning and fills up the rest of the
    // picture, so these cases show that DecodeJpeg turns it into an error. In the comment case
    // FFFE opens a comment segment whose length 0004 covers its own two bytes and "ok"; the data
    // then stops where a marker is due.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "empty"},
        {"random bytes", noise, "Not a JPEG file"},
        {"start marker only", background.left(2), "Premature end of JPEG file"},
        {"cut in the header", background.left(100), "Premature end of JPEG file"},
        {"cut in half", background.left(background.size() / 2), "Premature end of JPEG file"},
        {"end marker missing", background.chopped(2), "Premature end of JPEG file"},
        {"end marker missing after a comment",
         background.chopped(2) + QByteArray::fromHex("FFFE0004") + "ok",
         "Premature end of JPEG file"},
        {"start marker and garbage", QByteArray::fromHex("FFD8") + "this is no picture",
         "Premature end of JPEG file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        try {
            (void)DecodeJpeg(c.bytes);
            ADD_FAILURE() << "decoded without complaint";
        } catch (const PictureError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // Fetching the output also ends the capture, which must happen in each pass before the
        // next one starts a new capture.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(DecodeJpeg, StrayBytesBetweenMarkersAreToleratedQuietly) {
    // libjpeg warns about them and skips them; the picture itself is whole.
    const QByteArray background = ReadBackground();
    QByteArray stray = background;
    // The three zero bytes go behind the two-byte start marker, where the next marker is expected.
    // This is the counterpart to the cases above: not every warning of libjpeg may become an
    // error, since here the picture must equal the undamaged one pixel for pixel.
    stray.insert(2, QByteArray(3, '\0'));
    testing::internal::CaptureStderr();
    const QImage image = DecodeJpeg(stray);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image, DecodeJpeg(background));
}

}  // namespace
}  // namespace wb
