#pragma once

#include <QSize>

#include <optional>
#include <string_view>

namespace velmora {

/// What a JPEG file's markers say before any pixel is decoded: the frame's
/// size and the EXIF orientation (1, as stored, when it names none).
struct JpegHeader {
    QSize size;
    int orientation = 1;
    /// An end-of-image marker follows the first scan: the file is not cut
    /// short (entropy-coded data never holds one).
    bool complete = false;
};

/// The header of a JPEG file; nothing for bytes that hold no frame before
/// their first scan.
std::optional<JpegHeader> readJpegHeader(std::string_view bytes);

} // namespace velmora
