/*
 * Applies an EXIF orientation or a document's crop, mirroring and rotation to an image. A view is
 * carried out in a fixed order: crop, then mirror, then turn, because mirroring after the turn
 * would reverse its direction. The transposed orientations are built from a quarter turn and a
 * mirror.
 */
#include "picture/picture_view.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

double clampedFraction(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

QImage oriented(QImage image, int orientation)
{
    const auto turned = [](const QImage& source, int degrees) {
        return source.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return turned(image, 180);
    case 4:
        return image.mirrored(false, true);
    case 5:
        // The turn has to come first: mirroring before it would give the result of 7.
        return turned(image, 90).mirrored(true, false);
    case 6:
        return turned(image, 90);
    case 7:
        return turned(image, 90).mirrored(false, true);
    case 8:
        return turned(image, 270);
    default:
        return image;
    }
}

QImage viewed(const QImage& image, const PictureView& view)
{
    if (view.isIdentity() || image.isNull())
        return image;
    const double left = clampedFraction(view.cropLeft), right = clampedFraction(view.cropRight);
    const double top = clampedFraction(view.cropTop), bottom = clampedFraction(view.cropBottom);
    const int x = static_cast<int>(std::lround(left * image.width()));
    const int y = static_cast<int>(std::lround(top * image.height()));
    const int width = std::max(1, static_cast<int>(std::lround((1 - left - right) * image.width())));
    const int height = std::max(1, static_cast<int>(std::lround((1 - top - bottom) * image.height())));
    // Rounding can overrun the edge: 5 pixels cut by half from the left give x 3 and width 3. A
    // left crop of 1 lies outside altogether; the null rectangle then makes copy() return the
    // whole picture.
    QImage shown = image.copy(QRect(x, y, width, height).intersected(image.rect()));
    if (shown.isNull())
        shown = image;
    if (view.flipHorizontal || view.flipVertical)
        shown = shown.mirrored(view.flipHorizontal, view.flipVertical);

    // fmod keeps the sign: -90 becomes 270 below, and 450 becomes 90.
    double degrees = std::fmod(view.rotationDegrees, 360.0);
    if (degrees < 0)
        degrees += 360;
    if (degrees == 0)
        return shown;
    if (std::fmod(degrees, 90.0) == 0)
        return shown.transformed(QTransform().rotate(degrees));
    // An oblique turn leaves transparent corners, which the white canvas fills.
    QImage turned = shown.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    QImage canvas(turned.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(canvas.rect(), turned, turned.rect());
    painter.end();
    return canvas;
}

} // namespace velmora
