/*
 * Turns picture bytes and files into images and Photos, and encodes images as the JPEG a photo
 * keeps. Decoding is chosen by a PhotoKind: taken from the extension for a file on disk, and from
 * the first bytes for a stored photo. A static initialiser registers decodePhoto() as the photo
 * decoder, so loadPhotoFromStream() can come back here for pixels. Loading a photo file runs from
 * the extension check through a size-capped read and decoding to a fresh JPEG; failures there are
 * thrown with the path in front.
 */
#include "picture/photo_image.h"

#include "base/error.h"
#include "files/capped_file.h"
#include "files/file_path.h"
#include "picture/jpeg_codec.h"
#include "picture/metafile_reader.h"
#include "picture/windows_bitmap.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <optional>
#include <string>

namespace velmora {
namespace {

std::optional<PhotoKind> kindOfExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg")
        return PhotoKind::Jpeg;
    if (suffix == u"bmp")
        return PhotoKind::Bitmap;
    if (suffix == u"ico")
        return PhotoKind::Icon;
    if (suffix == u"wmf" || suffix == u"emf")
        return PhotoKind::Metafile;
    return std::nullopt;
}

// Does not return, which lets callers use it in a switch without a break. The default exception is
// Error; pass another type for a more specific failure.
template <class Failure = Error> [[noreturn]] void refuseFile(const QString& path, const std::string& reason)
{
    throw Failure(displayPath(path).toStdString() + ": " + reason);
}

} // namespace

// Keeps the original bytes and takes size and JPEG from the decoded pixels, unlike
// photoFromImage(), which has no source bytes to keep.
Photo decodePhoto(PhotoKind kind, std::string_view bytes)
{
    const QImage image = decodePicture(kind, bytes);
    return Photo{kind, QByteArray(bytes.data(), qsizetype(bytes.size())), image.size(),
                 encodePhotoJpeg(image)};
}

// Named so that the build can make every program that links this library
// take this file, and with it the decoder.
extern "C" const bool velmora_photo_decoder_set = (setPhotoDecoder(decodePhoto), true);

bool imageSizeAllowed(QSize size)
{
    if (!photoSizeAllowed(size))
        return false;
    // In megabytes; zero or less means no limit. At four bytes a pixel, 16,000,000 pixels need
    // 64,000,000 bytes, so a limit of 61 refuses them and 62 lets them through.
    const qint64 limitMegabytes = QImageReader::allocationLimit();
    return limitMegabytes <= 0 ||
           static_cast<qint64>(size.width()) * size.height() * 4 <= limitMegabytes * 1024 * 1024;
}

QImage decodePicture(PhotoKind kind, std::string_view bytes)
{
    switch (kind) {
    case PhotoKind::Icon:
        return decodeIconFile(bytes);
    case PhotoKind::Bitmap:
        return decodeBitmapFile(bytes);
    case PhotoKind::Metafile:
        return readMetafilePicture(bytes);
    case PhotoKind::Jpeg:
        return decodeJpeg(bytes);
    }
    throw Error("未知的图片类型");
}

QImage photoImage(const Photo& photo)
{
    // A new photo's bytes are its JPEG, whatever kind it came from.
    const std::string_view bytes(photo.bytes.constData(), std::size_t(photo.bytes.size()));
    const std::optional<PhotoKind> kind = photoKindOfBytes(bytes);
    if (!kind)
        return {};
    try {
        return decodePicture(*kind, bytes);
    } catch (const Error&) {
        return {};
    }
}

QByteArray encodePhotoJpeg(const QImage& image)
{
    if (image.isNull())
        throw Error("没有可写入的照片");
    // An opaque picture drawn onto white is the picture itself.
    if (!image.hasAlphaChannel())
        return encodeJpeg(image, kPhotoJpegQuality);
    // The X format has no alpha; a null canvas means that its memory could not be allocated.
    QImage canvas(image.size(), QImage::Format_RGBX8888);
    if (canvas.isNull())
        throw Error("照片太大，无法写入");
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // Source and target rectangles in pixels: a device pixel ratio on the
    // picture must not scale it.
    painter.drawImage(canvas.rect(), image, image.rect());
    painter.end();
    return encodeJpeg(canvas, kPhotoJpegQuality);
}

Photo photoFromImage(PhotoKind kind, const QImage& image)
{
    // One byte array fills both fields, which is the equality storedJpeg() tests for.
    const QByteArray jpeg = encodePhotoJpeg(image);
    return Photo{kind, jpeg, image.size(), jpeg};
}

PictureFile loadPictureFile(const QString& path)
{
    const std::optional<PhotoKind> kind = kindOfExtension(path);
    if (!kind)
        refuseFile(path, "不是可以用作照片的图片（.jpg、.jpeg、.bmp、.ico、.wmf、.emf）");
    const CappedRead read = readFileCapped(path, kMaxPhotoFileBytes);
    switch (read.status) {
    case CappedRead::Status::Ok:
        break;
    case CappedRead::Status::CannotOpen:
        refuseFile(path, "无法打开：" + read.errorString.toStdString());
    case CappedRead::Status::TooLarge:
        refuseFile(path, "文件太大，不能用作照片");
    case CappedRead::Status::ReadError:
        refuseFile(path, "无法读取：" + read.errorString.toStdString());
    }
    const QByteArray& bytes = read.bytes;
    try {
        return PictureFile{*kind, decodePicture(*kind, std::string_view(bytes.constData(), bytes.size()))};
    } catch (const Error& error) {
        // The content was read but did not decode, so the error becomes a DamagedFileError that
        // names the path.
        refuseFile<DamagedFileError>(path, error.what());
    }
}

Photo loadPhotoFile(const QString& path)
{
    const PictureFile picture = loadPictureFile(path);
    return photoFromImage(picture.kind, picture.image);
}

} // namespace velmora
