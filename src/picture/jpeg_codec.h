#pragma once

#include <QByteArray>
#include <QImage>

#include <string_view>

namespace velmora {

/// Decodes a JPEG (baseline or progressive; colour, grayscale, CMYK or YCCK)
/// into an opaque image, turned as its EXIF orientation says. A picture of
/// more than kMaxPhotoPixels is decoded scaled down by eighths to the
/// largest size within it. A side above kMaxPhotoSide, a progressive picture
/// whose decoding would take more than 100 MB, damaged or truncated data
/// throw velmora::Error before or instead of decoding.
QImage decodeJpeg(std::string_view bytes);

/// Compresses the image as a baseline JPEG with three colour components at
/// the given quality (1 to 100). Alpha is dropped, not blended: draw the
/// image onto a background first if it has transparency.
QByteArray encodeJpeg(const QImage& image, int quality);

} // namespace velmora
