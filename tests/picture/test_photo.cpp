/*
 * Checks that pictures of each supported kind decode to the right size and colours, and that
 * damaged or oversized ones are refused with a fitting message. The helpers build most inputs in
 * code: quarters draws a picture whose orientation can be checked, Qt's writers turn it into
 * files, and wmf, emf and the icon builders wrap it into containers. The results go through
 * loadPhotoFromStream, which tells the kind by the first bytes, or loadPictureFile and
 * loadPhotoFile, which go by the extension. expectQuarters then compares the colours, with a
 * tolerance where JPEG loses detail.
 */
#include "base/error.h"
#include "picture/photo_image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace velmora;

namespace {

// ---- Fixtures built in code ----

std::string toBytes(const QByteArray& data)
{
    // The size is passed because picture data contains zero bytes; a string built from the pointer
    // alone would end at the first of them.
    return std::string(data.constData(), data.size());
}

/// Four coloured quarters, so that a flipped or shifted decode shows.
QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    QPainter painter(&image);
    // The right and lower parts take width - width / 2 and height - height / 2, so no row or
    // column is left out when a side is odd.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(0, 160, 0));
    painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(0, 0, 255));
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(240, 240, 0));
    return image;
}

// A quality of -1 leaves the choice to Qt. Failure is reported by EXPECT_TRUE, as the ASSERT
// macros cannot be used in a function that returns a value.
std::string writeWithQt(const QImage& image, const char* format, int quality = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format;
    return toBytes(buffer.data());
}

void appendLe16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

void appendLe32(std::string& out, std::uint32_t value)
{
    // The low half goes first: 0x9AC6CDD7 is written as the bytes D7 CD C6 9A.
    appendLe16(out, value & 0xFFFF);
    appendLe16(out, value >> 16);
}

// Overwrites four bytes that must already be there; it does not make the string longer.
void putLe32(std::string& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

/// A packed DIB (header, colour table, rows): a bitmap file without its
/// 14-byte file header.
std::string packedDib(const QImage& image)
{
    // Metafile records hold a bitmap without its file header, so the first 14 bytes are cut off.
    return writeWithQt(image, "bmp").substr(14);
}

/// A 2 × 2 DIB of 8 bits a pixel stored top-down, with a two-colour table.
std::string topDownPalettedDib()
{
    std::string dib;
    appendLe32(dib, 40);
    appendLe32(dib, 2);
    appendLe32(dib, static_cast<std::uint32_t>(-2)); // negative height: first row on top
    appendLe16(dib, 1);
    appendLe16(dib, 8);
    // These six fields bring the header to the 40 bytes that its first field claims: 4 + 4 + 4 + 2
    // + 2 + 24.
    for (std::uint32_t field : {0u, 0u, 0u, 0u, 2u, 0u}) // BI_RGB, sizes, 2 colours used
        appendLe32(dib, field);
    appendLe32(dib, 0x000000FF);               // colour 0: blue (B, G, R, 0)
    appendLe32(dib, 0x00FFFFFF);               // colour 1: white
    // A row is filled up to a multiple of four bytes, so two pixels are followed by two zeros. The
    // explicit length keeps those zeros in the string.
    dib += std::string("\x00\x01\x00\x00", 4); // top row: blue, white
    dib += std::string("\x01\x01\x00\x00", 4); // bottom row: white, white
    return dib;
}

std::string wmfRecord(unsigned function, const std::string& parameters)
{
    std::string record;
    // A record's size counts 16-bit words and includes its own three header words: four bytes of
    // parameters give 3 + 2 = 5, and an empty record gives 3. The parameters must have an even
    // length, or half a word would be lost.
    appendLe32(record, static_cast<std::uint32_t>(3 + parameters.size() / 2));
    appendLe16(record, function);
    return record + parameters;
}

std::string zeros(std::size_t count)
{
    return std::string(count, '\0');
}

constexpr unsigned kMetaStretchDib = 0x0F43;
constexpr unsigned kMetaDibStretchBlt = 0x0B41;
constexpr unsigned kMetaDibBitBlt = 0x0940;
constexpr unsigned kMetaSetDibToDev = 0x0D33;
constexpr unsigned kMetaSetBkColor = 0x0201;

/// The record of `function` that carries the DIB, its fixed parameters zero.
std::string wmfBitmapRecord(unsigned function, const std::string& dib)
{
    // The DIB follows the fixed parameters, whose length differs from function to function. With a
    // wrong length here the reader would look for the DIB header in the wrong place.
    const std::size_t fixed = function == kMetaStretchDib      ? 22
                              : function == kMetaDibStretchBlt ? 20
                              : function == kMetaDibBitBlt     ? 16
                                                               : 18;
    std::string parameters = zeros(fixed) + dib;
    // Records are measured in whole words, so an odd length gets one more byte before the size is
    // computed.
    if (parameters.size() % 2)
        parameters += '\0';
    return wmfRecord(function, parameters);
}

/// A Windows metafile holding the records, with the placeable header.
std::string wmf(const std::vector<std::string>& records, bool placeable = true)
{
    std::string body;
    for (const std::string& record : records)
        body += record;
    body += wmfRecord(0x0000, ""); // META_EOF
    std::string out;
    if (placeable) {
        // In little-endian order this number starts with the bytes D7 CD, by which
        // loadPhotoFromStream knows a metafile. Without this header the data starts with 01 00
        // instead.
        appendLe32(out, 0x9AC6CDD7);
        out += zeros(2 + 8);   // handle, bounding box
        appendLe16(out, 1440); // units an inch
        out += zeros(4 + 2);   // reserved, checksum (not checked)
    }
    appendLe16(out, 1); // in memory
    appendLe16(out, 9); // header words
    appendLe16(out, 0x0300);
    // The size is in words and covers the 18-byte header and the records, but not the placeable
    // header before them.
    appendLe32(out, static_cast<std::uint32_t>((18 + body.size()) / 2));
    appendLe16(out, 0);
    appendLe32(out, 0);
    appendLe16(out, 0);
    return out + body;
}

/// An enhanced metafile: a header, one EMR_STRETCHDIBITS (type 81) or
/// EMR_BITBLT (type 76) with the DIB's info and bits apart, and EMR_EOF.
std::string emf(const std::string& dib, std::uint32_t bitmapType, std::size_t infoBytes)
{
    std::string header;
    appendLe32(header, 1);
    appendLe32(header, 88);
    header += zeros(32);
    appendLe32(header, 0x464D4520); // " EMF"
    // Fills the header up to the 88 bytes claimed in its second field; the signature stands at
    // byte 40.
    header += zeros(88 - header.size());

    const std::size_t fixed = bitmapType == 81 ? 80 : 100;
    // From this position the record holds four numbers: offset and length of the info part, then
    // offset and length of the bits. Offsets count from the start of the record. For type 81 with
    // 40 info bytes, the info is at 80 and the bits start at 120.
    const std::size_t infoAt = bitmapType == 81 ? 48 : 84;
    std::string bitmap = zeros(fixed);
    putLe32(bitmap, 0, bitmapType);
    putLe32(bitmap, infoAt, static_cast<std::uint32_t>(fixed));
    putLe32(bitmap, infoAt + 4, static_cast<std::uint32_t>(infoBytes));
    putLe32(bitmap, infoAt + 8, static_cast<std::uint32_t>(fixed + infoBytes));
    putLe32(bitmap, infoAt + 12, static_cast<std::uint32_t>(dib.size() - infoBytes));
    bitmap += dib;
    // Pads the record to a multiple of four bytes; the outer remainder turns a padding of 4 into 0
    // when the length already fits.
    bitmap += zeros((4 - bitmap.size() % 4) % 4);
    // The record's length includes the padding, so it can be filled in only now.
    putLe32(bitmap, 4, static_cast<std::uint32_t>(bitmap.size()));

    std::string end = zeros(20);
    putLe32(end, 0, 14);
    putLe32(end, 4, 20);
    return header + bitmap + end;
}

/// A 24-bit DIB's info part: its 40-byte header (no colour table).
constexpr std::size_t kRgbDibInfoBytes = 40;

/// An icon file with the given pictures, built from Qt's one-picture icons.
std::string iconWith(const std::vector<QImage>& pictures)
{
    std::string directory;
    appendLe16(directory, 0);
    appendLe16(directory, 1);
    appendLe16(directory, static_cast<unsigned>(pictures.size()));
    std::string data;
    // Six bytes of header and 16 for each directory entry come before the picture data; with three
    // pictures the data starts at byte 54.
    const std::size_t dataStart = 6 + 16 * pictures.size();
    for (const QImage& picture : pictures) {
        const std::string single = writeWithQt(picture, "ico");
        std::string entry = single.substr(6, 16);
        // Reads where the data starts in the one-picture file. This must happen before the next
        // statement, which overwrites the same bytes with the place in the joined file.
        const std::uint32_t offset =
            static_cast<unsigned char>(entry[12]) | static_cast<unsigned char>(entry[13]) << 8;
        // The size of data before this picture is appended is exactly where the picture will
        // begin, so the order of these lines matters.
        putLe32(entry, 12, static_cast<std::uint32_t>(dataStart + data.size()));
        directory += entry;
        data += single.substr(offset);
    }
    return directory + data;
}

/// An icon file whose one picture is stored as PNG, its directory entry
/// claiming the usual 256 × 256 whatever the PNG holds.
std::string iconHoldingPng(const QImage& picture)
{
    const std::string png = writeWithQt(picture, "png");
    std::string icon;
    for (unsigned field : {0u, 1u, 1u})
        appendLe16(icon, field);
    icon += zeros(4); // 256 × 256, no palette, reserved
    appendLe16(icon, 1);
    appendLe16(icon, 32);
    appendLe32(icon, static_cast<std::uint32_t>(png.size()));
    // The data starts at byte 22, after six bytes of header and one directory entry of 16.
    appendLe32(icon, 22);
    return icon + png;
}

/// The JPEG's marker segments up to the start of the scan.
struct JpegSegment {
    unsigned char marker;
    // The content without the marker and without the two length bytes.
    std::string body;
};

std::vector<JpegSegment> jpegSegments(const std::string& jpeg)
{
    std::vector<JpegSegment> segments;
    // Skips the two bytes that start every JPEG file; they have no length field.
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[pos]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[pos + 1]);
        const std::size_t length =
            static_cast<unsigned char>(jpeg[pos + 2]) << 8 | static_cast<unsigned char>(jpeg[pos + 3]);
        // The stored length counts its own two bytes but not the marker. A length of 67 therefore
        // means a body of 65 bytes, and the next segment starts 69 bytes further on.
        segments.push_back({marker, jpeg.substr(pos + 4, length - 2)});
        // After this segment comes the compressed scan, which is not divided into segments with
        // lengths, so the walk has to end here.
        if (marker == 0xDA)
            break;
        pos += 2 + length;
    }
    return segments;
}

std::string segmentsOf(const std::string& jpeg, unsigned char marker)
{
    // A writer may put its tables into one segment or into several. Joining the bodies lets files
    // be compared without regard to that.
    std::string joined;
    for (const JpegSegment& segment : jpegSegments(jpeg))
        if (segment.marker == marker)
            joined += segment.body;
    return joined;
}

/// The JPEG with its frame header claiming another size.
std::string withClaimedSize(std::string jpeg, unsigned width, unsigned height)
{
    // In a baseline frame header the height comes before the width, each with its high byte first:
    // 65000 is written as FD E8. The compressed data stays that of the small picture.
    const std::size_t sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

bool near(QRgb actual, QColor expected, int tolerance)
{
    // Each channel may differ by up to the tolerance, the limit included; alpha is not compared.
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

/// Checks the quarters of a decoded `quarters()` picture.
void expectQuarters(const QImage& image, int tolerance)
{
    const int w = image.width();
    const int h = image.height();
    // Samples the middle of each quarter, far from the edges where JPEG mixes neighbouring
    // colours. For 40 × 30 pixels the points are at x = 10 and 30, y = 7 and 22.
    EXPECT_TRUE(near(image.pixel(w / 4, h / 4), QColor(255, 0, 0), tolerance));
    EXPECT_TRUE(near(image.pixel(3 * w / 4, h / 4), QColor(0, 160, 0), tolerance));
    EXPECT_TRUE(near(image.pixel(w / 4, 3 * h / 4), QColor(0, 0, 255), tolerance));
    EXPECT_TRUE(near(image.pixel(3 * w / 4, 3 * h / 4), QColor(240, 240, 0), tolerance));
}

std::string readFixture(const char* name)
{
    QFile file(QStringLiteral(VELMORA_TEST_DATA "/photo/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return toBytes(file.readAll());
}

/// A photo the tests put in place first, to see whether a load changed it.
std::optional<Photo> earlierPhoto()
{
    // The tests look only at the 3 × 3 size, so the pixels need not be set.
    return photoFromImage(PhotoKind::Bitmap, QImage(3, 3, QImage::Format_RGB32));
}

} // namespace

// ---- loadPhotoFromStream: the kind by the first two bytes ----

TEST(loadPhotoFromStream, TellsTheFourKindsApartAndDecodesThem)
{
    const QImage picture = quarters(40, 30);
    // The name also serves as the expected result of photoKindName. Only the JPEG needs a
    // tolerance; the other three kinds must give back the exact colours.
    const struct {
        const char* name;
        std::string bytes;
        PhotoKind kind;
        int tolerance;
    } cases[] = {
        {"icon", writeWithQt(picture, "ico"), PhotoKind::Icon, 0},
        {"bitmap", writeWithQt(picture, "bmp"), PhotoKind::Bitmap, 0},
        {"metafile", wmf({wmfBitmapRecord(kMetaStretchDib, packedDib(picture))}), PhotoKind::Metafile, 0},
        {"jpeg", toBytes(encodePhotoJpeg(picture)), PhotoKind::Jpeg, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Photo> photo;
        loadPhotoFromStream(c.bytes, photo);
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->kind, c.kind);
        EXPECT_EQ(photoKindName(photo->kind), c.name);
        EXPECT_EQ(photoImage(*photo).size(), QSize(40, 30));
        expectQuarters(photoImage(*photo), c.tolerance);
    }
}

TEST(loadPhotoFromStream, OtherBytesLeaveThePictureUnchanged)
{
    // Bytes of no known kind are not an error: the load returns normally and the earlier photo
    // stays. This differs from a damaged picture of a known kind, which throws and clears the
    // photo. Strings with zero bytes are given their length.
    const std::string pictureBytes[] = {
        "",
        "B",
        std::string(1, '\xFF'),
        std::string("GIF89a\x01\x00\x01\x00", 10),
        "\x89PNG\r\n\x1A\n",
        "MB",                                   // the bitmap's bytes the wrong way round
        std::string("\xD8\xFF\xE0\x00", 4),     // the JPEG's likewise
        std::string("\x01\x00\x00\x00 EMF", 8), // an enhanced metafile is not a photo file kind
    };
    for (const std::string& bytes : pictureBytes) {
        std::optional<Photo> photo = earlierPhoto();
        loadPhotoFromStream(bytes, photo);
        ASSERT_TRUE(photo) << bytes;
        EXPECT_EQ(photoImage(*photo).size(), QSize(3, 3));
    }
}

TEST(loadPhotoFromStream, DamagedPictureOfAKnownKindLeavesNoPhotoAndThrows)
{
    const QImage picture = quarters(64, 48);
    const std::string jpeg = toBytes(encodePhotoJpeg(picture));
    const std::size_t sosAt = jpeg.find("\xFF\xDA");
    const std::string bitmap = writeWithQt(picture, "bmp");
    const std::string icon = writeWithQt(picture, "ico");
    const std::string metafile = wmf({wmfBitmapRecord(kMetaStretchDib, packedDib(picture))});
    // The four two-byte entries hold nothing but the mark of their kind: icon, bitmap, metafile
    // and JPEG. That is enough to choose a decoder, so they must fail as damaged pictures and not
    // pass as unknown bytes.
    const std::string cases[] = {
        std::string(2, '\0'),
        "BM",
        std::string("\xD7\xCD", 2),
        std::string("\xFF\xD8", 2),
        jpeg.substr(0, sosAt + (jpeg.size() - sosAt) / 2), // ends inside the scan
        jpeg.substr(0, 200),                               // ends inside the header
        bitmap.substr(0, bitmap.size() - 1),
        bitmap.substr(0, 30),
        icon.substr(0, icon.size() / 2),
        metafile.substr(0, metafile.size() / 2),
        "BM" + std::string(60, '\xFF'),
        std::string("\xFF\xD8\xFF\xC0", 4) + std::string(100, 'x'),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::Message() << "bytes " << bytes.size() << " starting " << int(bytes[0]));
        std::optional<Photo> photo = earlierPhoto();
        EXPECT_THROW(loadPhotoFromStream(bytes, photo), Error);
        // The earlier photo must be gone too, so that a failed load cannot leave an old picture
        // looking like the new one.
        EXPECT_FALSE(photo);
    }
}

TEST(loadPhotoFromStream, HugeClaimedSizesAreRefusedBeforeDecoding)
{
    const std::string jpeg = toBytes(encodePhotoJpeg(quarters(16, 16)));
    std::string hugeBitmap = writeWithQt(quarters(16, 16), "bmp");
    // In a bitmap file the width stands at byte 18 and the height at 22. In the packed DIB below,
    // which lacks the 14-byte file header, the width stands at byte 4.
    putLe32(hugeBitmap, 18, 100000); // width
    putLe32(hugeBitmap, 22, 100000); // height
    std::string hugeDib = packedDib(quarters(16, 16));
    putLe32(hugeDib, 4, 30000);
    // The first four inputs claim a large size but hold data for 16 × 16 pixels. The icon really
    // holds a PNG one pixel too wide while its directory says 256 × 256, so the size has to be
    // taken from the PNG.
    const std::string cases[] = {
        withClaimedSize(jpeg, 65000, 65000),
        withClaimedSize(jpeg, 20001, 16),
        hugeBitmap,
        wmf({wmfBitmapRecord(kMetaStretchDib, hugeDib)}),
        iconHoldingPng(quarters(kMaxPhotoSide + 1, 2)),
    };
    for (const std::string& bytes : cases) {
        std::optional<Photo> photo = earlierPhoto();
        try {
            loadPhotoFromStream(bytes, photo);
            ADD_FAILURE() << "accepted";
        } catch (const Error& error) {
            // The message has to speak of the size. A complaint about missing pixel data would
            // mean that decoding was tried before the size was checked.
            EXPECT_NE(std::string(error.what()).find("图片太大"), std::string::npos) << error.what();
        }
        EXPECT_FALSE(photo);
    }
}

TEST(PhotoSizeAllowed, CapsSidesAndPixelMemory)
{
    EXPECT_TRUE(photoSizeAllowed(QSize(258, 322)));
    EXPECT_TRUE(photoSizeAllowed(QSize(kMaxPhotoSide, 1)));
    EXPECT_FALSE(photoSizeAllowed(QSize(kMaxPhotoSide + 1, 1)));
    EXPECT_FALSE(photoSizeAllowed(QSize(0, 10)));
    // Each side alone is allowed here, so this refusal comes from the limit on the pixels' memory.
    EXPECT_FALSE(photoSizeAllowed(QSize(kMaxPhotoSide, kMaxPhotoSide)));
}

// ---- JPEG ----

TEST(encodePhotoJpeg, WritesBaselineThreeComponentQuality90)
{
    const QImage picture = quarters(258, 322);
    const std::string jpeg = toBytes(encodePhotoJpeg(picture));
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");

    const std::string frame = segmentsOf(jpeg, 0xC0);
    // Six bytes give the sample depth, height, width and number of components, and three more
    // describe each of the three components.
    ASSERT_EQ(frame.size(), 6u + 3 * 3);
    EXPECT_EQ(frame[0], 8); // bits a sample
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise become
    // negative and spoil the sum. Here 01 42 gives 256 + 66 = 322.
    EXPECT_EQ((static_cast<unsigned char>(frame[1]) << 8) | static_cast<unsigned char>(frame[2]), 322);
    EXPECT_EQ((static_cast<unsigned char>(frame[3]) << 8) | static_cast<unsigned char>(frame[4]), 258);
    EXPECT_EQ(frame[5], 3);
    EXPECT_TRUE(segmentsOf(jpeg, 0xC2).empty()) << "progressive";
    EXPECT_TRUE(segmentsOf(jpeg, 0xC1).empty());

    // The tables libjpeg scales for quality 90, as Qt's writer (on the same
    // libjpeg) produces them; the first luminance step is 16 × 20% rounded.
    const std::string tables = segmentsOf(jpeg, 0xDB);
    EXPECT_EQ(tables, segmentsOf(writeWithQt(picture, "jpeg", 90), 0xDB));
    // Each of the two tables takes 65 bytes, one for its number and 64 for the steps.
    ASSERT_GE(tables.size(), 2u * 65);
    EXPECT_EQ(tables[0], 0); // 8-bit table 0
    EXPECT_EQ(tables[1], 3);
}

TEST(encodePhotoJpeg, RoundTripKeepsSizeAndColours)
{
    const QImage picture = quarters(258, 322);
    std::optional<Photo> photo;
    loadPhotoFromStream(toBytes(encodePhotoJpeg(picture)), photo);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photoImage(*photo).size(), picture.size());
    expectQuarters(photoImage(*photo), 8);
}

TEST(encodePhotoJpeg, DrawsOntoWhiteAtThePicturesOwnPixelSize)
{
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // The painter is a temporary and is finished at the end of this statement. Painting before the
    // pixel ratio is set keeps the rectangle in real pixels, so it covers the left half.
    QPainter(&picture).fillRect(0, 0, 10, 10, Qt::black);
    picture.setDevicePixelRatio(2); // must not halve the drawing

    std::optional<Photo> photo;
    loadPhotoFromStream(toBytes(encodePhotoJpeg(picture)), photo);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photoImage(*photo).size(), QSize(20, 10));
    // At half size the drawing would cover only rows 0 to 4, and this point in row 5 would be
    // white. The second point lies in the transparent half, which must come out white and not
    // black.
    EXPECT_TRUE(near(photoImage(*photo).pixel(2, 5), Qt::black, 8));
    EXPECT_TRUE(near(photoImage(*photo).pixel(17, 5), Qt::white, 8));
}

TEST(decodeJpeg, ReadsGrayscaleProgressiveAndCmykFiles)
{
    QImage gray(32, 16, QImage::Format_Grayscale8);
    gray.fill(100);
    QBuffer progressive;
    progressive.open(QIODevice::WriteOnly);
    QImageWriter writer(&progressive, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(quarters(48, 32)));
    // Makes sure that Qt really wrote a progressive file; with a baseline file the check below
    // would prove nothing about progressive decoding.
    ASSERT_FALSE(segmentsOf(toBytes(progressive.data()), 0xC2).empty());

    std::optional<Photo> photo;
    loadPhotoFromStream(writeWithQt(gray, "jpeg", 95), photo);
    ASSERT_TRUE(photo);
    EXPECT_TRUE(near(photoImage(*photo).pixel(5, 5), QColor(100, 100, 100), 2));

    // The photo of the previous load is still in place, so its presence alone would not show
    // success; the colours below do.
    loadPhotoFromStream(toBytes(progressive.data()), photo);
    ASSERT_TRUE(photo);
    expectQuarters(photoImage(*photo), 12);

    // Written by an image editor as Adobe YCCK: CMYK of the colour (200, 30, 40).
    loadPhotoFromStream(readFixture("cmyk.jpg"), photo);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photoImage(*photo).size(), QSize(16, 8));
    EXPECT_TRUE(near(photoImage(*photo).pixel(8, 4), QColor(200, 30, 40), 12))
        << std::hex << photoImage(*photo).pixel(8, 4);
}

// ---- Metafiles ----

TEST(loadPhotoFromStream, TakesTheBitmapOfEachMetafileRecord)
{
    const QImage picture = quarters(24, 18);
    const std::string dib = packedDib(picture);
    // A record without a bitmap comes first, so the reader has to step over it by its size to
    // reach the picture.
    const std::string otherRecord = wmfRecord(kMetaSetBkColor, zeros(4));
    for (unsigned function : {kMetaStretchDib, kMetaDibStretchBlt, kMetaDibBitBlt, kMetaSetDibToDev}) {
        SCOPED_TRACE(function);
        std::optional<Photo> photo;
        loadPhotoFromStream(wmf({otherRecord, wmfBitmapRecord(function, dib)}), photo);
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->kind, PhotoKind::Metafile);
        EXPECT_EQ(photoImage(*photo).size(), picture.size());
        expectQuarters(photoImage(*photo), 0);
    }
}

TEST(loadPhotoFromStream, ReadsTopDownPalettedDibs)
{
    std::optional<Photo> photo;
    loadPhotoFromStream(wmf({wmfBitmapRecord(kMetaStretchDib, topDownPalettedDib())}), photo);
    ASSERT_TRUE(photo);
    ASSERT_EQ(photoImage(*photo).size(), QSize(2, 2));
    // Only the top left pixel is blue. If the negative height were ignored, the rows would be
    // swapped and blue would appear at (0, 1).
    EXPECT_EQ(photoImage(*photo).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(photoImage(*photo).pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(photoImage(*photo).pixel(0, 1), qRgb(255, 255, 255));
}

TEST(loadPhotoFromStream, RefusesMetafilesWithoutPictureOrWithLyingSizes)
{
    const std::string dib = packedDib(quarters(8, 8));
    std::string recordTooLong = wmfBitmapRecord(kMetaStretchDib, dib);
    // Overwrites the record's size with one far beyond the end of the data.
    putLe32(recordTooLong, 0, 0x7FFFFFFF);
    // Here the record's own size is right and the bitmap inside it lacks its last eight bytes, so
    // the fault has to be found by the bitmap reader.
    std::string dibCutShort = wmfBitmapRecord(kMetaStretchDib, dib.substr(0, dib.size() - 8));
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {wmf({wmfRecord(kMetaSetBkColor, zeros(4))}), "图元文件无法读取：其中没有图片"},
        {wmf({recordTooLong}), "有记录超出了文件末尾"},
        {wmf({dibCutShort}), "位图无法读取：像素数据不完整"},
        {wmf({wmfRecord(kMetaDibBitBlt, zeros(18))}), "其中没有图片"}, // a blit without bitmap
        {wmf({wmfRecord(kMetaStretchDib, zeros(22))}), "位图记录不完整"},
    };
    for (const auto& c : cases) {
        std::optional<Photo> photo = earlierPhoto();
        try {
            loadPhotoFromStream(c.bytes, photo);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_FALSE(photo);
    }
}

// ---- loadPhotoFile: the kind by the extension ----

class LoadPhotoFileTest : public testing::Test {
protected:
    // The file is closed on return, so the path can be passed straight to the loader.
    QString write(const QString& name, const std::string& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    /// The text of the error that loading the file throws, or "" if none.
    static std::string errorOf(const QString& path)
    {
        // Only Error is turned into text; any other exception passes through and fails the test.
        try {
            loadPhotoFile(path);
        } catch (const Error& error) {
            return error.what();
        }
        return {};
    }

    QTemporaryDir dir_;
};

TEST_F(LoadPhotoFileTest, ChoosesTheKindByExtensionInAnyCase)
{
    const QImage picture = quarters(30, 20);
    const std::string dib = packedDib(picture);
    const struct {
        const char* name;
        std::string bytes;
        PhotoKind kind;
    } cases[] = {
        {"a.jpg", toBytes(encodePhotoJpeg(picture)), PhotoKind::Jpeg},
        {"b.JPEG", toBytes(encodePhotoJpeg(picture)), PhotoKind::Jpeg},
        {"c.Bmp", writeWithQt(picture, "bmp"), PhotoKind::Bitmap},
        {"d.ico", writeWithQt(picture, "ico"), PhotoKind::Icon},
        {"e.WMF", wmf({wmfBitmapRecord(kMetaDibStretchBlt, dib)}), PhotoKind::Metafile},
        {"f.wmf", wmf({wmfBitmapRecord(kMetaStretchDib, dib)}, false),
         PhotoKind::Metafile}, // no placeable header
        {"g.emf", emf(dib, 81, kRgbDibInfoBytes), PhotoKind::Metafile},
        {"h.emf", emf(dib, 76, kRgbDibInfoBytes), PhotoKind::Metafile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureFile photo = loadPictureFile(write(QString::fromUtf8(c.name), c.bytes));
        EXPECT_EQ(photo.kind, c.kind);
        EXPECT_EQ(photo.image.size(), picture.size());
        // One tolerance serves all kinds here; it is as wide as the JPEGs need.
        expectQuarters(photo.image, 12);
    }
}

TEST_F(LoadPhotoFileTest, ErrorsNameTheFile)
{
    const std::string bitmap = writeWithQt(quarters(8, 8), "bmp");
    const QString tooLarge = dir_.filePath("huge.jpg");
    {
        QFile file(tooLarge);
        // The file is closed at the end of this block, before the loader opens it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxPhotoFileBytes + 1)); // sparse: costs no disk
    }
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {write("photo.gif", bitmap), "不是可以用作照片的图片"},
        {write("photo", bitmap), "不是可以用作照片的图片"},
        {write("bitmap.jpg", bitmap), "JPEG图片无法读取"}, // the extension decides, not the content
        {write("damaged.bmp", bitmap.substr(0, 60)), "位图无法读取：像素数据不完整"},
        {write("empty.emf", ""), "图元文件无法读取：文件不完整"},
        {dir_.filePath("missing.bmp"), "无法打开"},
        {tooLarge, "文件太大"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.path);
        // The message has to begin with the path, written with the platform's separators, hence
        // the expected position 0.
        EXPECT_EQ(error.find(QDir::toNativeSeparators(c.path).toStdString()), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(LoadPhotoFileTest, TakesTheLargestPictureOfAnIcon)
{
    // The largest picture stands in the middle, so taking simply the first or the last one would
    // fail the test.
    const std::string icon = iconWith({quarters(16, 16), quarters(48, 48), quarters(32, 32)});
    const PictureFile photo = loadPictureFile(write("several.ico", icon));
    EXPECT_EQ(photo.image.size(), QSize(48, 48));
    expectQuarters(photo.image, 0);
}
