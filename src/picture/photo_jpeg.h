#pragma once

#include "picture/photo.h"

#include <QByteArray>
#include <QSize>

#include <optional>
#include <string_view>
#include <utility>

namespace velmora {

/// What a JPEG file's markers say before any pixel is decoded: the frame's
/// size, its components and their bits, the start-of-frame marker that names
/// its coding (0xC0 baseline, 0xC1 extended, 0xC2 progressive, ...), and the
/// EXIF orientation (1, as stored, when it names none).
struct JpegHeader {
    QSize size;
    int components = 0;
    int precision = 0;
    int frameMarker = 0;
    int orientation = 1;
    /// An end-of-image marker follows the first scan: the file is not cut
    /// short (entropy-coded data never holds one).
    bool complete = false;
};

/// The header of a JPEG file; nothing for bytes that hold no frame before
/// their first scan.
std::optional<JpegHeader> readJpegHeader(std::string_view bytes);

/// The photo's bytes when they are its JPEG, a JPEG that shows the picture
/// as it stands (Photo::jpeg), with their header; nothing otherwise.
std::optional<std::pair<QByteArray, JpegHeader>> storedJpeg(const Photo& photo);

} // namespace velmora
