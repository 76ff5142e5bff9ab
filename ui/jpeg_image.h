#pragma once

#include <QByteArray>
#include <QImage>
#include <stdexcept>

namespace wb {

// A picture that cannot be shown. what() names the problem, in the decoder's own words where
// it has any.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Larger pictures are refused before any pixel memory is taken: a damaged header must not be
// able to ask for gigabytes.
inline constexpr int kMaxPictureSide = 16384;

// Decodes a whole JPEG picture into a QImage::Format_RGB888 image; greyscale pictures come out
// as RGB too. Throws PictureError when the bytes are empty or no JPEG, when the picture is
// larger than kMaxPictureSide on a side, and when picture data is missing or damaged,
// including a file that ends early: rather no picture than one half filled with grey.
[[nodiscard]] QImage DecodeJpeg(const QByteArray& bytes);

}  // namespace wb
