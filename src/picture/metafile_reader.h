#pragma once

#include <QImage>

#include <string_view>

namespace velmora {

/// Takes the bitmap that a photo metafile holds: a Windows metafile (with or
/// without the placeable header, magic D7 CD C6 9A) or an enhanced metafile.
/// The records are walked with every size checked against the data, and the
/// first record that draws a bitmap (META_STRETCHDIB, META_DIBSTRETCHBLT,
/// META_DIBBITBLT, META_SETDIBTODEV; EMR_STRETCHDIBITS, EMR_SETDIBITSTODEVICE,
/// EMR_BITBLT, EMR_STRETCHBLT) gives the picture. Vector drawing is not
/// rendered. Throws velmora::Error for a damaged metafile and for one
/// without a bitmap ("no picture in metafile").
QImage readMetafilePicture(std::string_view bytes);

} // namespace velmora
