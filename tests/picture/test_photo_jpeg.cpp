/*
 * Checks what is read from a JPEG's markers and how its bytes become a stored photo. The header
 * tests hand whole, turned, cut and foreign byte strings to readJpegHeader and compare what it
 * reports. The loading tests pass files through loadPhotoFromStream and compare three results:
 * bytes, the file as it was read; jpeg, the version that shows upright and within the pixel limit;
 * and size, which matches jpeg.
 */
#include "picture/photo_image.h"
#include "picture/photo_jpeg.h"

#include "test_pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

using namespace velmora;

namespace {

// The buffer must be open before the writer uses it. Progressive scans give the file the frame
// marker 0xC2 instead of the baseline 0xC0, and the header cases rely on that.
std::string progressiveJpeg(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return buffer.data().toStdString();
}

} // namespace

TEST(JpegHeader, FrameAndOrientationFromTheMarkers)
{
    const std::string baseline = test::QuartersJpeg(60, 80, {Qt::red});
    QImage gray(10, 12, QImage::Format_Grayscale8);
    gray.fill(128);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<QSize> size;
        int orientation;
        int components = 3;
        int frameMarker = 0xC0;
    };
    // Turned files still report 60 x 80: the header gives the stored size and leaves the turn to
    // orientation. A null size means that no header is expected, so the orientation 0 beside it is
    // not compared.
    const std::vector<Case> cases{
        {"baseline", baseline, QSize(60, 80), 1},
        {"progressive", progressiveJpeg(QImage(33, 21, QImage::Format_RGB32)), QSize(33, 21), 1, 3, 0xC2},
        {"grayscale", progressiveJpeg(gray), QSize(10, 12), 1, 1, 0xC2},
        {"turned by Exif, little-endian", test::WithExifOrientation(baseline, 6), QSize(60, 80), 6},
        {"turned by Exif, big-endian", test::WithExifOrientation(baseline, 3, true), QSize(60, 80), 3},
        {"cut before its frame", baseline.substr(0, 20), std::nullopt, 0},
        {"no JPEG", "BM not a jpeg at all", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<JpegHeader> header = readJpegHeader(c.bytes);
        ASSERT_EQ(header.has_value(), c.size.has_value());
        if (header) {
            EXPECT_EQ(header->size, *c.size);
            EXPECT_EQ(header->orientation, c.orientation);
            EXPECT_EQ(header->components, c.components);
            EXPECT_EQ(header->precision, 8);
            EXPECT_EQ(header->frameMarker, c.frameMarker);
        }
    }
}

// A photo read from a JPEG goes into a document as those very bytes unless
// they would show it otherwise than the form does; only then, or for a file
// cut short, is it decoded.
TEST(PhotoJpeg, KeepsTheBytesThatShowThePictureAsItStands)
{
    const std::string stored = test::QuartersJpeg(60, 80, {Qt::red, Qt::blue, Qt::green, Qt::yellow});
    const QByteArray bytes = QByteArray::fromStdString(stored);
    // An empty Photo stands in for a failed load, so later checks fail without dereferencing an
    // empty optional.
    const auto load = [](const std::string& jpeg) {
        std::optional<Photo> photo;
        loadPhotoFromStream(jpeg, photo);
        EXPECT_TRUE(photo);
        return photo.value_or(Photo{});
    };

    const Photo plain = load(stored);
    EXPECT_EQ(plain.jpeg, bytes);
    EXPECT_EQ(plain.bytes, bytes);
    EXPECT_EQ(plain.size, QSize(60, 80));

    const std::string turned = test::WithExifOrientation(stored, 6);
    const Photo upright = load(turned);
    EXPECT_EQ(upright.bytes, QByteArray::fromStdString(turned)) << "saved as it was read";
    EXPECT_NE(upright.jpeg, upright.bytes);
    EXPECT_EQ(upright.size, QSize(80, 60));
    EXPECT_EQ(QImage::fromData(upright.jpeg, "JPEG").size(), QSize(80, 60));

    // Beyond kMaxPhotoPixels the picture is decoded scaled down by eighths.
    QImage large(4001, 4001, QImage::Format_RGB32);
    // 4001 x 4001 is 16,008,001 pixels; seven eighths of 4001 is 3500.875, rounded up to 3501.
    large.fill(Qt::gray);
    const Photo scaled = load(encodePhotoJpeg(large).toStdString());
    EXPECT_EQ(scaled.size, QSize(3501, 3501));
    EXPECT_EQ(QImage::fromData(scaled.jpeg, "JPEG").size(), QSize(3501, 3501));

    // An image brings no file bytes along, so the newly encoded JPEG fills both fields.
    const Photo chosen = photoFromImage(PhotoKind::Bitmap, QImage::fromData(bytes, "JPEG"));
    EXPECT_EQ(chosen.jpeg, chosen.bytes);
    EXPECT_EQ(QImage::fromData(chosen.jpeg, "JPEG").size(), QSize(60, 80));
}

TEST(PhotoJpeg, TellsAWholeFileFromOneCutShort)
{
    const std::string jpeg = test::QuartersJpeg(16, 16, {Qt::red, Qt::blue, Qt::green, Qt::yellow});
    ASSERT_TRUE(readJpegHeader(jpeg));
    EXPECT_TRUE(readJpegHeader(jpeg)->complete);
    EXPECT_TRUE(readJpegHeader(jpeg + "trailing bytes")->complete);
    // The last two bytes are the end-of-image marker. Without them the header is still returned,
    // but complete is false.
    EXPECT_FALSE(readJpegHeader(jpeg.substr(0, jpeg.size() - 2))->complete);
}
