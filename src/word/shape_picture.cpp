/*
 * Turns the bytes of an embedded image into a photo. The bytes' own signature, not the part's name
 * or content type, picks the decoder and the photo kind. The decoded image is then cropped,
 * flipped or turned by the view and handed on with that kind. Failures surface as exceptions, so a
 * caller gets either a whole photo or none.
 */
#include "word/shape_picture.h"

#include "base/error.h"
#include "picture/jpeg_codec.h"
#include "picture/metafile_reader.h"
#include "picture/photo_image.h"
#include "picture/picture_view.h"
#include "picture/windows_bitmap.h"

#include <QBuffer>
#include <QImageReader>

namespace velmora {

namespace {

// Input shorter than the magic compares unequal, because substr clamps the length.
bool startsWith(std::string_view bytes, std::string_view magic)
{
    return bytes.substr(0, magic.size()) == magic;
}

bool isEnhancedMetafile(std::string_view bytes)
{
    // The size test must come before substr(40, 4), which throws when the input is shorter than 40
    // bytes.
    return startsWith(bytes, std::string_view("\x01\0\0\0", 4)) && bytes.size() >= 44 &&
           bytes.substr(40, 4) == " EMF";
}

bool isWindowsMetafile(std::string_view bytes)
{
    // Signatures holding NUL bytes need an explicit length; a plain literal would end at the first
    // NUL and match far more.
    return startsWith(bytes, "\xD7\xCD\xC6\x9A") || startsWith(bytes, std::string_view("\x01\0\x09\0", 4)) ||
           startsWith(bytes, std::string_view("\x02\0\x09\0", 4));
}

// Formats that Qt's own readers decode; the size is checked before any
// pixel is allocated.
QImage decodeWithQt(const std::string& bytes, const char* format)
{
    // Wraps the bytes without copying them, so they must outlive the buffer and reader below.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true); // a TIFF's orientation, as for a JPEG's
    const std::string kind = QByteArray(format).toUpper().toStdString();
    if (!reader.canRead())
        throw Error("文档中的" + kind + "图片无法读取");
    if (!imageSizeAllowed(reader.size()))
        throw Error("文档中的图片太大");
    QImage image = reader.read();
    // canRead does not decode the pixels, so damage further in shows only here, as a null image.
    if (image.isNull())
        throw Error("文档中的" + kind + "图片已损坏");
    return image;
}

PictureFile decodedPicture(const ShapePicture& picture)
{
    const std::string& bytes = picture.bytes;
    if (startsWith(bytes, "\xFF\xD8"))
        return {PhotoKind::Jpeg, decodeJpeg(bytes)};
    if (startsWith(bytes, "BM"))
        return {PhotoKind::Bitmap, decodeBitmapFile(bytes)};
    if (startsWith(bytes, "\x89PNG"))
        return {PhotoKind::Bitmap, decodeWithQt(bytes, "png")};
    if (startsWith(bytes, "GIF8"))
        return {PhotoKind::Bitmap, decodeWithQt(bytes, "gif")};
    if (startsWith(bytes, std::string_view("II*\0", 4)) || startsWith(bytes, std::string_view("MM\0*", 4)))
        return {PhotoKind::Bitmap, decodeWithQt(bytes, "tiff")};
    if (isEnhancedMetafile(bytes) || isWindowsMetafile(bytes))
        return {PhotoKind::Metafile, readMetafilePicture(bytes)};
    throw Error("文档中的图片“" + picture.partName + "”的类型不能用作照片");
}

} // namespace

Photo photoFromShapePicture(const ShapePicture& picture, const PictureView& view)
{
    const PictureFile decoded = decodedPicture(picture);
    return photoFromImage(decoded.kind, viewed(decoded.image, view));
}

} // namespace velmora
