#pragma once

#include <QRect>
#include <QRectF>

#include <string_view>

namespace velmora {

/// The EXIF orientation (1 to 8) an APP1 segment's payload ("Exif\0\0" and
/// a TIFF header) gives its picture; 1 (as stored) when it names none.
int exifOrientation(std::string_view app1);

/// How a document shows a picture: the part of it kept by a crop, given as
/// fractions of each side cut away (negative ones, which add a margin, count
/// as none), then mirrored and turned clockwise about its centre.
struct PictureView {
    double cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    double rotationDegrees = 0;

    bool isIdentity() const;
};

/// The largest part of a picture of `size` with the aspect of `frame`,
/// centred: what filling a frame of that shape keeps of it.
QRect centredCrop(QSize size, QSizeF frame);

/// The rectangle of the picture's aspect fitted within `box` and centred in it.
QRectF fittedRect(QSize picture, const QRectF& box);

} // namespace velmora
