#include "jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <string>

// After <cstdio>: jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>
// After jpeglib.h: its build configuration decides which message codes jerror.h defines.
#include <jerror.h>

namespace wb {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return, and the default
// one ends the process. A C++ exception cannot be thrown through libjpeg's C frames either, so
// error_exit keeps libjpeg's message and jumps back to the setjmp in RunGuarded, and the C++
// side throws once it is out of libjpeg.
struct ErrorManager {
    jpeg_error_mgr base;  // first: libjpeg's pointer to it is then a pointer to the whole
    std::jmp_buf jumpBack;
    char message[JMSG_LENGTH_MAX];
};

ErrorManager& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

[[noreturn]] void JumpBackWithMessage(j_common_ptr info) {
    ErrorManager& errors = ErrorsOf(info);
    info->err->format_message(info, errors.message);
    std::longjmp(errors.jumpBack, 1);
}

// The warnings after which libjpeg would carry on and paint what it could not read grey.
bool MeansLostPictureData(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC: return true;
        default: return false;
    }
}

// Replaces libjpeg's printing to stderr: trace messages are dropped, harmless warnings (an
// unknown JFIF revision, stray bytes between markers) only counted, and a warning about lost
// picture data ends the decoding like an error.
void StopOnLostPictureData(j_common_ptr info, int level) {
    if (level >= 0) return;
    ++info->err->num_warnings;
    if (MeansLostPictureData(info->err->msg_code)) JumpBackWithMessage(info);
}

using Step = void (*)(j_decompress_ptr info, void* context);

// A jump back into this frame skips the frames of libjpeg and of step, so none of them may
// hold an object with a destructor: this frame and every step deal in plain pointers only.
bool RunGuarded(j_decompress_ptr info, ErrorManager* errors, Step step, void* context) {
    if (setjmp(errors->jumpBack) != 0) return false;
    step(info, context);
    return true;
}

struct CompressedBytes {
    const unsigned char* data;
    unsigned long size;
};

void OpenAndReadHeader(j_decompress_ptr info, void* context) {
    const auto* input = static_cast<const CompressedBytes*>(context);
    jpeg_create_decompress(info);
    jpeg_mem_src(info, input->data, input->size);
    jpeg_read_header(info, TRUE);
}

void StartRgbOutput(j_decompress_ptr info, void*) {
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
}

struct RowTarget {
    unsigned char* firstRow;
    qsizetype bytesPerRow;
};

void ReadAllRows(j_decompress_ptr info, void* context) {
    const auto* target = static_cast<const RowTarget*>(context);
    // A memory source never suspends, so every call delivers at least one row.
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = target->firstRow + target->bytesPerRow * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    // Reads on to the end marker, so that a picture cut off right after its last row counts
    // as cut off too.
    jpeg_finish_decompress(info);
}

// Owns one libjpeg decompressor. After a jump back libjpeg's state is good for nothing but
// destroying, which the destructor does on every way out.
class Decompressor {
public:
    Decompressor() {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = JumpBackWithMessage;
        errors_.base.emit_message = StopOnLostPictureData;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    void run(Step step, void* context) {
        if (!RunGuarded(&info_, &errors_, step, context)) {
            throw PictureError(std::string("JPEG picture cannot be read: ") + errors_.message);
        }
    }
    const jpeg_decompress_struct& info() const { return info_; }

private:
    jpeg_decompress_struct info_{};
    ErrorManager errors_{};
};

std::string SizeText(JDIMENSION width, JDIMENSION height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

QImage DecodeJpeg(const QByteArray& bytes) {
    if (bytes.isEmpty()) throw PictureError("JPEG picture is empty: no bytes to read");

    Decompressor decompressor;
    CompressedBytes input{reinterpret_cast<const unsigned char*>(bytes.constData()),
                          static_cast<unsigned long>(bytes.size())};
    decompressor.run(OpenAndReadHeader, &input);

    const jpeg_decompress_struct& info = decompressor.info();
    const auto maxSide = static_cast<JDIMENSION>(kMaxPictureSide);
    if (info.image_width > maxSide || info.image_height > maxSide) {
        throw PictureError(
            "JPEG picture is too large: " + SizeText(info.image_width, info.image_height) +
            ", at most " + std::to_string(kMaxPictureSide) + " on a side");
    }
    decompressor.run(StartRgbOutput, nullptr);

    QImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 QImage::Format_RGB888);
    if (image.isNull()) {
        throw PictureError("Not enough memory for a JPEG picture of " +
                           SizeText(info.output_width, info.output_height));
    }
    RowTarget target{image.bits(), image.bytesPerLine()};
    decompressor.run(ReadAllRows, &target);
    return image;
}

}  // namespace wb
