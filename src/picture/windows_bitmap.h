#pragma once

#include <QImage>

#include <string_view>

namespace velmora {

/// Decodes a device-independent bitmap as metafiles carry it: `info` begins
/// with the bitmap's header (BITMAPINFOHEADER, a later version of it, or the
/// old BITMAPCOREHEADER) followed by its bit masks and colour table; `bits`
/// holds the rows. Uncompressed 1, 4, 8, 16, 24 and 32 bits a pixel, RLE4
/// and RLE8, bottom-up and top-down. Every size is checked against the data
/// and sides are capped at kMaxPhotoSide; bad data throws velmora::Error.
QImage decodeDib(std::string_view info, std::string_view bits);

/// Decodes a packed DIB, whose rows follow its colour table directly.
QImage decodePackedDib(std::string_view dib);

/// Decodes a Windows bitmap file (beginning with "BM").
QImage decodeBitmapFile(std::string_view bytes);

/// Decodes a Windows icon file, taking its largest picture.
QImage decodeIconFile(std::string_view bytes);

} // namespace velmora
