/*
 * Works out picture geometry without touching pixels: the orientation in EXIF data, whether a view
 * changes anything, and the rectangles for filling or fitting a frame. The EXIF search reads the
 * TIFF header's byte order first, since it governs how later numbers are read, then follows the
 * offset to a directory and looks through its entries. Data it cannot follow counts as orientation
 * 1.
 */
#include "picture/picture_geometry.h"

#include "picture/little_endian.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

std::uint16_t read16(std::string_view tiff, std::size_t offset, bool bigEndian)
{
    const std::uint16_t value = readLe16(tiff, offset);
    return bigEndian ? static_cast<std::uint16_t>(value >> 8 | value << 8) : value;
}

std::uint32_t read32(std::string_view tiff, std::size_t offset, bool bigEndian)
{
    if (!bigEndian)
        return readLe32(tiff, offset);
    return std::uint32_t(read16(tiff, offset, true)) << 16 | read16(tiff, offset + 2, true);
}

} // namespace

int exifOrientation(std::string_view app1)
{
    constexpr std::string_view kExif("Exif\0\0", 6);
    constexpr std::uint16_t kOrientationTag = 0x0112;
    constexpr std::uint16_t kShortType = 3;
    if (!app1.starts_with(kExif))
        return 1;
    const std::string_view tiff = app1.substr(kExif.size());
    if (tiff.size() < 8 || (!tiff.starts_with("II") && !tiff.starts_with("MM")))
        return 1;
    const bool bigEndian = tiff.starts_with("MM");
    const std::uint32_t ifd = read32(tiff, 4, bigEndian);
    // The size is at least 8 here, so the subtraction cannot wrap, and the two-byte entry count is
    // sure to fit.
    if (ifd > tiff.size() - 2)
        return 1;
    const std::uint16_t count = read16(tiff, ifd, bigEndian);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes long and follow the count: with the directory at 8 they start at
        // 10, 22, 34.
        const std::size_t entry = ifd + 2 + 12 * std::size_t(i);
        if (entry + 12 > tiff.size())
            break;
        if (read16(tiff, entry, bigEndian) == kOrientationTag &&
            read16(tiff, entry + 2, bigEndian) == kShortType) {
            // A short lies in the first two bytes of the four-byte value field in either byte
            // order.
            const int orientation = read16(tiff, entry + 8, bigEndian);
            return orientation >= 1 && orientation <= 8 ? orientation : 1;
        }
    }
    return 1;
}

bool PictureView::isIdentity() const
{
    return cropLeft <= 0 && cropTop <= 0 && cropRight <= 0 && cropBottom <= 0 && !flipHorizontal &&
           !flipVertical && std::fmod(rotationDegrees, 360.0) == 0;
}

QRect centredCrop(QSize size, QSizeF frame)
{
    if (size.isEmpty() || frame.isEmpty())
        return QRect(QPoint(0, 0), size);
    const double aspect = frame.width() / frame.height();
    // With a frame of 38.5 x 48, 4000 x 3000 keeps 2406 x 3000 from x = 797, and 3000 x 4000 keeps
    // 3000 x 3740 from y = 130.
    if (size.width() > size.height() * aspect) {
        const int width = std::max(1, static_cast<int>(std::lround(size.height() * aspect)));
        return QRect((size.width() - width) / 2, 0, width, size.height());
    }
    const int height = std::max(1, static_cast<int>(std::lround(size.width() / aspect)));
    return QRect(0, (size.height() - height) / 2, size.width(), height);
}

QRectF fittedRect(QSize picture, const QRectF& box)
{
    if (picture.isEmpty() || box.isEmpty())
        return box;
    // The smaller ratio fits both sides: 400 x 300 in a 100 x 100 box gives 0.25, so 100 x 75.
    // Small pictures are enlarged.
    const double scale = std::min(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF fitted(picture.width() * scale, picture.height() * scale);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

} // namespace velmora
