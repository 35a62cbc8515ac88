// Photos as cameras and documents hand them over: larger than the pixel
// limit, turned by their EXIF orientation, cropped, mirrored and turned.

#include "picture/picture_view.h"

#include "test_pictures.h"

#include "picture/jpeg_codec.h"
#include "picture/photo.h"
#include "picture/photo_framing.h"
#include "picture/picture_geometry.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

const QColor kRed(255, 0, 0), kGreen(0, 160, 0), kBlue(0, 0, 255), kYellow(240, 240, 0);

// JPEG is lossy, so each channel may be off by up to 24. The four test colours differ from one
// another by far more than that in at least one channel, so no corner can pass for another colour.
bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) <= 24 &&
           std::abs(actual.green() - expected.green()) <= 24 &&
           std::abs(actual.blue() - expected.blue()) <= 24;
}

// The colours a few pixels in from each corner: top left, top right,
// bottom left, bottom right.
std::vector<QColor> corners(const QImage& image)
{
    // Width - 4 mirrors column 3: in a 64 pixel row, 3 and 60 both lie three pixels in from their
    // edge. The image must be at least 4 pixels each way, or the coordinates turn negative.
    const int right = image.width() - 4, bottom = image.height() - 4;
    return {image.pixelColor(3, 3), image.pixelColor(right, 3), image.pixelColor(3, bottom),
            image.pixelColor(right, bottom)};
}

// Expected follows the order of corners() and may hold at most four colours, since its length
// drives the index into actual.
void expectCorners(const QImage& image, const std::vector<QColor>& expected)
{
    const std::vector<QColor> actual = corners(image);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(near(actual[i], expected[i])) << "corner " << i << ": " << actual[i].name().toStdString()
                                                  << " for " << expected[i].name().toStdString();
}

TEST(DecodeJpeg, PhotosBeyondThePixelLimitDecodeScaledByEighths)
{
    struct Case {
        const char* name;
        QSize stored;
        QSize decoded;
    };
    // 3472 x 4624 is 16,054,528 pixels, and seven eighths of each side gives 3038 x 4046. For 8160
    // x 6120, five eighths would still leave 19,507,500 pixels, so it drops to four eighths, 4080
    // x 3060.
    const Case cases[] = {
        {"12 MP camera", {4000, 3000}, {4000, 3000}},
        {"16 MP phone, upright", {3472, 4624}, {3038, 4046}},
        {"50 MP phone", {8160, 6120}, {4080, 3060}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg =
            test::QuartersJpeg(c.stored.width(), c.stored.height(), {kRed, kGreen, kBlue, kYellow});
        const QImage image = decodeJpeg(jpeg);
        EXPECT_EQ(image.size(), c.decoded);
        // Widening the first factor makes the product 64-bit, so a large picture cannot overflow
        // int.
        EXPECT_LE(qint64(image.width()) * image.height(), kMaxPhotoPixels);
        expectCorners(image, {kRed, kGreen, kBlue, kYellow});
    }
}

TEST(DecodeJpeg, ExifOrientationTurnsThePictureAsViewersShowIt)
{
    // Stored: red, green over blue, yellow; 64 x 32.
    struct Case {
        int orientation;
        bool turned; // shown 32 x 64
        std::vector<QColor> shown;
    };
    // Orientations 5 to 8 swap the sides. In 6, a clockwise quarter turn, the stored left column
    // read upwards becomes the top row: blue, red, with yellow, green below.
    const Case cases[] = {
        {1, false, {kRed, kGreen, kBlue, kYellow}}, {2, false, {kGreen, kRed, kYellow, kBlue}},
        {3, false, {kYellow, kBlue, kGreen, kRed}}, {4, false, {kBlue, kYellow, kRed, kGreen}},
        {5, true, {kRed, kBlue, kGreen, kYellow}},  {6, true, {kBlue, kRed, kYellow, kGreen}},
        {7, true, {kYellow, kGreen, kBlue, kRed}},  {8, true, {kGreen, kYellow, kRed, kBlue}},
    };
    const std::string stored = test::QuartersJpeg(64, 32, {kRed, kGreen, kBlue, kYellow});
    for (const Case& c : cases) {
        // Exif data declares its own byte order, II for little-endian and MM for big-endian, and
        // both must give the same picture.
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "orientation " << c.orientation << (bigEndian ? " MM" : " II"));
            const QImage image = decodeJpeg(test::WithExifOrientation(stored, c.orientation, bigEndian));
            EXPECT_EQ(image.size(), c.turned ? QSize(32, 64) : QSize(64, 32));
            expectCorners(image, c.shown);
        }
    }
    // An orientation out of range, or a damaged Exif segment, leaves it as stored.
    expectCorners(decodeJpeg(test::WithExifOrientation(stored, 9)), {kRed, kGreen, kBlue, kYellow});
    std::string cut = test::WithExifOrientation(stored, 6);
    // The index skips the start marker and segment marker (4 bytes), the segment length (2), the
    // Exif signature (6), and the byte order with its check number (4). The offset is
    // little-endian here, so its low byte becomes 127.
    cut[4 + 2 + 6 + 4] = 0x7F; // the first directory's offset points far away
    EXPECT_EQ(decodeJpeg(cut).size(), QSize(64, 32));
}

TEST(Viewed, CropsMirrorsAndTurnsAsTheDocumentShowsIt)
{
    // Four stripes, 600 x 400: red, green, blue, yellow.
    const QImage stripes = decodeJpeg(test::StripedJpeg(600, 400, {kRed, kGreen, kBlue, kYellow}));
    struct Case {
        const char* name;
        PictureView view;
        QSize size;
        std::vector<QColor> shown;
    };
    // The stripes stand upright, each 150 pixels wide, so cropping a quarter from both sides
    // leaves green and blue. The last two cases fix the order of steps: crop and mirror act on the
    // picture before it turns. Mirrored first, yellow is on the left and a clockwise turn brings
    // it to the top; turned first, red would be there.
    const Case cases[] = {
        {"as stored", {}, {600, 400}, {kRed, kYellow, kRed, kYellow}},
        {"middle half", {.cropLeft = 0.25, .cropRight = 0.25}, {300, 400}, {kGreen, kBlue, kGreen, kBlue}},
        {"a margin added is no crop", {.cropLeft = -0.1}, {600, 400}, {kRed, kYellow, kRed, kYellow}},
        {"mirrored", {.flipHorizontal = true}, {600, 400}, {kYellow, kRed, kYellow, kRed}},
        {"quarter turn clockwise", {.rotationDegrees = 90}, {400, 600}, {kRed, kRed, kYellow, kYellow}},
        {"quarter turn back", {.rotationDegrees = -90}, {400, 600}, {kYellow, kYellow, kRed, kRed}},
        {"cropped, then turned",
         {.cropLeft = 0.5, .rotationDegrees = 270},
         {400, 300},
         {kYellow, kYellow, kBlue, kBlue}},
        {"mirrored, then turned",
         {.flipHorizontal = true, .rotationDegrees = 90},
         {400, 600},
         {kYellow, kYellow, kRed, kRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shown = viewed(stripes, c.view);
        EXPECT_EQ(shown.size(), c.size);
        expectCorners(shown, c.shown);
    }
    // Other angles turn the picture onto white, within its bounding box.
    const QImage tilted = viewed(stripes, {.rotationDegrees = 45});
    // The box around a 600 x 400 picture at 45 degrees is (600 + 400) x 0.7071, about 707 wide;
    // the tolerance allows for rounding.
    EXPECT_NEAR(tilted.width(), 708, 3);
    EXPECT_TRUE(near(tilted.pixelColor(2, 2), Qt::white));
}

TEST(PictureGeometry, FramesKeepThePicturesAspect)
{
    // The full height is kept: 3000 x 104 / 136 gives 2294 wide, and (4000 - 2294) / 2 puts the
    // left edge at 853.
    EXPECT_EQ(centredCrop({4000, 3000}, {104, 136}), QRect(853, 0, 2294, 3000));
    EXPECT_EQ(centredCrop({300, 400}, {3, 4}), QRect(0, 0, 300, 400));
    // Too tall for 3:4, so the width is kept and 200 rows go from the top and from the bottom.
    EXPECT_EQ(centredCrop({300, 800}, {3, 4}), QRect(0, 200, 300, 400));
    // The width limits the scale: 400 x 104 / 600 is 69.33 high, and half of the remaining 66.67
    // goes above.
    EXPECT_EQ(fittedRect({600, 400}, QRectF(0, 0, 104, 136)),
              QRectF(0, 33.3333333333333333, 104, 69.3333333333333333));
    // Here the height limits it: 136 / 80 is 1.7, so 60 becomes 102, and the spare 2 shifts the
    // left edge from 10 to 11.
    EXPECT_EQ(fittedRect({60, 80}, QRectF(10, 10, 104, 136)), QRectF(11, 10, 102, 136));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(PhotoFraming, FrameStaysInsideThePictureWithTheBoxsShape)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    PhotoFraming framing(picture);
    EXPECT_EQ(framing.frame(), QRect(797, 0, 2406, 3000)); // the largest, centred

    // The frame already fills the height, so the 40 downwards has no room and both coordinates
    // stop at 0.
    framing.moveFrameBy({-5000, 40});
    EXPECT_EQ(framing.frame().topLeft(), QPoint(0, 0));
    framing.moveFrameBy({5000, 0});
    EXPECT_EQ(framing.frame().left(), 4000 - 2406);

    // Only a width is given; the height follows from the box's shape. Widths are held between 16
    // and the largest frame that fits, as the 5 and 9000 below show.
    framing.resizeFrame(800);
    EXPECT_EQ(framing.frame().size(), QSize(800, 997));
    EXPECT_TRUE(picture.rect().contains(framing.frame()));
    framing.resizeFrame(5);
    EXPECT_EQ(framing.frame().width(), 16);
    framing.resizeFrame(9000);
    EXPECT_EQ(framing.frame().size(), QSize(2406, 3000));

    // Turning swaps the picture's sides and lays out the largest centred frame anew: 3000 wide
    // needs 3740 high, which leaves 130 above and below.
    framing.rotateClockwise();
    EXPECT_EQ(framing.picture().size(), QSize(3000, 4000));
    EXPECT_EQ(framing.frame(), QRect(0, 130, 3000, 3740));
}

TEST(PhotoFraming, StoresAtMostTwiceThePrintedPixels)
{
    EXPECT_EQ(maxStoredPhotoSize(), QSize(909, 1134));
    struct Case {
        QSize picture;
        QSize stored;
    };
    const Case cases[] = {
        {{4000, 3000}, {909, 1134}}, // framed to 2406 x 3000, then scaled
        {{300, 400}, {300, 374}},    // a small picture keeps its pixels
    };
    // The frame is cut out first and then only ever scaled down: 300 x 374 lies below the 909 x
    // 1134 limit, so it is not enlarged.
    for (const Case& c : cases) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        EXPECT_EQ(PhotoFraming(picture).framed().size(), c.stored) << c.picture.width();
    }
}

} // namespace
} // namespace velmora
