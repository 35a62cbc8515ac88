#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>

namespace velmora {

/// The photo's box on the printed form, in millimetres: the shape a chosen
/// picture is framed to.
inline constexpr QSizeF kPrintedPhotoMillimetres(38.5, 48);

/// The largest photo worth storing: twice the printed box's pixels at 300
/// dots per inch along each side (909 x 1134); more gains nothing on paper.
QSize maxStoredPhotoSize();

/// The part of `picture` inside `frame` (in its pixels), scaled down, its
/// aspect kept, to within maxStoredPhotoSize(); a smaller part keeps its
/// pixels.
QImage framedPhoto(const QImage& picture, const QRect& frame);

/// A frame of the photo box's shape over a picture, as the photo dialog
/// moves and sizes it: always inside the picture and of the box's aspect.
class PhotoFraming {
public:
    /// The picture with the largest frame that fits, centred.
    explicit PhotoFraming(QImage picture);

    const QImage& picture() const { return picture_; }
    QRect frame() const { return frame_; }

    /// Moves the frame, stopping at the picture's edges.
    void moveFrameBy(QPoint delta);
    /// Gives the frame this width (its height follows the aspect), keeping
    /// its centre where the picture lets it, within 16 pixels and the
    /// largest frame that fits.
    void resizeFrame(int width);
    /// Turns the picture a quarter clockwise; the frame starts afresh.
    void rotateClockwise();

    /// framedPhoto() of the picture and the frame.
    QImage framed() const { return framedPhoto(picture_, frame_); }

private:
    void placeFrame(QPoint centre, int width);

    QImage picture_;
    QRect frame_;
};

} // namespace velmora
