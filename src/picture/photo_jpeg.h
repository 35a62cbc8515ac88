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
};

/// The header of a JPEG file; nothing for bytes that hold no frame before
/// their first scan.
std::optional<JpegHeader> readJpegHeader(std::string_view bytes);

/// The photo's stored bytes when they are a JPEG that shows the picture as it
/// stands (not turned by its orientation, not scaled down on reading), with
/// their header; nothing otherwise.
std::optional<std::pair<QByteArray, JpegHeader>> storedJpeg(const Photo& photo);

/// The photo as JPEG bytes for a document: the bytes it was read from when
/// they are a JPEG that shows the picture as it stands (not turned by its
/// orientation, not scaled down on reading), so that it loses no quality and
/// costs no encoding; otherwise the picture encoded afresh.
QByteArray photoAsJpeg(const Photo& photo);

} // namespace velmora
