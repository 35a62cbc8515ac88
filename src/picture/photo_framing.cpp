/*
 * Keeps a crop frame of the printed photo's shape over a picture and cuts out what it covers.
 * Construction and rotation start from the largest centred crop; a resize builds a new frame about
 * the old centre and then passes through the move code, whose clamping brings it back inside the
 * picture. The cut-out is scaled down when it exceeds the storage limit.
 */
#include "picture/photo_framing.h"

#include "picture/picture_geometry.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kDotsPerMillimetre = 300 / 25.4;
constexpr int kSmallestFrame = 16;

int heightForWidth(int width)
{
    return std::max(1, static_cast<int>(std::lround(width * kPrintedPhotoMillimetres.height() /
                                                    kPrintedPhotoMillimetres.width())));
}

} // namespace

QSize maxStoredPhotoSize()
{
    return QSize(static_cast<int>(std::lround(2 * kPrintedPhotoMillimetres.width() * kDotsPerMillimetre)),
                 static_cast<int>(std::lround(2 * kPrintedPhotoMillimetres.height() * kDotsPerMillimetre)));
}

QImage framedPhoto(const QImage& picture, const QRect& frame)
{
    // QImage::copy() would add blank pixels for an area outside the picture, hence the
    // intersection.
    QImage part = picture.copy(frame.intersected(picture.rect()));
    const QSize limit = maxStoredPhotoSize();
    if (part.width() > limit.width() || part.height() > limit.height())
        part = part.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return part;
}

PhotoFraming::PhotoFraming(QImage picture) : picture_(std::move(picture))
{
    frame_ = centredCrop(picture_.size(), kPrintedPhotoMillimetres);
}

void PhotoFraming::moveFrameBy(QPoint delta)
{
    // In a picture 1000 wide, a frame 400 wide at 500 moved by 300 stops at 600, not 800.
    const int x = std::clamp(frame_.x() + delta.x(), 0, std::max(0, picture_.width() - frame_.width()));
    const int y = std::clamp(frame_.y() + delta.y(), 0, std::max(0, picture_.height() - frame_.height()));
    frame_.moveTo(x, y);
}

void PhotoFraming::resizeFrame(int width)
{
    placeFrame(frame_.center(), width);
}

void PhotoFraming::rotateClockwise()
{
    picture_ = picture_.transformed(QTransform().rotate(90));
    frame_ = centredCrop(picture_.size(), kPrintedPhotoMillimetres);
}

void PhotoFraming::placeFrame(QPoint centre, int width)
{
    const QRect largest = centredCrop(picture_.size(), kPrintedPhotoMillimetres);
    // The lower bound shrinks with tiny pictures, since std::clamp needs low <= high.
    width = std::clamp(width, std::min(kSmallestFrame, largest.width()), largest.width());
    // Rounding can overshoot: for a wide picture 53 tall, the largest width is 43, whose height
    // rounds to 54.
    const int height = std::min(heightForWidth(width), largest.height());
    frame_ = QRect(0, 0, width, height);
    frame_.moveCenter(centre);
    moveFrameBy({0, 0}); // back inside the picture
}

} // namespace velmora
