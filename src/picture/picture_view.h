#pragma once

#include "picture/picture_geometry.h"

#include <QImage>

namespace velmora {

/// The picture as a viewer shows it under an EXIF orientation: 2 and 4
/// mirrored, 3 turned half round, 6 and 8 turned a quarter clockwise and
/// anticlockwise, 5 and 7 transposed.
QImage oriented(QImage image, int orientation);

/// The picture as shown, at its own resolution: cropped, mirrored, then
/// turned (quarter turns exactly; other angles onto white, as large as the
/// turned picture's bounding box).
QImage viewed(const QImage& image, const PictureView& view);

} // namespace velmora
