#include "word/shape_picture.h"

#include "document/error.h"
#include "document/jpeg_codec.h"
#include "document/metafile_reader.h"
#include "document/windows_bitmap.h"

#include <QBuffer>
#include <QImageReader>

namespace velmora {

namespace {

bool startsWith(std::string_view bytes, std::string_view magic)
{
    return bytes.substr(0, magic.size()) == magic;
}

bool isEnhancedMetafile(std::string_view bytes)
{
    return startsWith(bytes, std::string_view("\x01\0\0\0", 4)) && bytes.size() >= 44 &&
           bytes.substr(40, 4) == " EMF";
}

bool isWindowsMetafile(std::string_view bytes)
{
    return startsWith(bytes, "\xD7\xCD\xC6\x9A") || startsWith(bytes, std::string_view("\x01\0\x09\0", 4)) ||
           startsWith(bytes, std::string_view("\x02\0\x09\0", 4));
}

// Formats that Qt's own readers decode; the size is checked before any
// pixel is allocated.
QImage decodeWithQt(const std::string& bytes, const char* format)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!reader.canRead())
        throw Error(std::string("the document's ") + format + " picture cannot be read");
    if (!photoSizeAllowed(reader.size()))
        throw Error("the document's picture is too large");
    QImage image = reader.read();
    if (image.isNull())
        throw Error(std::string("the document's ") + format + " picture is damaged");
    return image;
}

} // namespace

Photo PhotoFromShapePicture(const ShapePicture& picture)
{
    const std::string& bytes = picture.bytes;
    if (startsWith(bytes, "\xFF\xD8"))
        return {PhotoKind::Jpeg, DecodeJpeg(bytes)};
    if (startsWith(bytes, "BM"))
        return {PhotoKind::Bitmap, DecodeBitmapFile(bytes)};
    if (startsWith(bytes, "\x89PNG"))
        return {PhotoKind::Bitmap, decodeWithQt(bytes, "png")};
    if (startsWith(bytes, "GIF8"))
        return {PhotoKind::Bitmap, decodeWithQt(bytes, "gif")};
    if (startsWith(bytes, std::string_view("II*\0", 4)) || startsWith(bytes, std::string_view("MM\0*", 4)))
        return {PhotoKind::Bitmap, decodeWithQt(bytes, "tiff")};
    if (isEnhancedMetafile(bytes) || isWindowsMetafile(bytes))
        return {PhotoKind::Metafile, ReadMetafilePicture(bytes)};
    throw Error("the document's picture \"" + picture.partName + "\" is of a kind a photo cannot hold");
}

} // namespace velmora
