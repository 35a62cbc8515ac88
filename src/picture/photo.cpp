#include "picture/photo.h"

#include "base/error.h"
#include "files/capped_file.h"
#include "files/file_path.h"
#include "picture/jpeg_codec.h"
#include "picture/metafile_reader.h"
#include "picture/windows_bitmap.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <string>

namespace velmora {
namespace {

std::optional<PhotoKind> kindOfBytes(std::string_view bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first == 0 && second == 0)
        return PhotoKind::Icon;
    if (first == 'B' && second == 'M')
        return PhotoKind::Bitmap;
    if (first == 215 && second == 205)
        return PhotoKind::Metafile;
    if (first == 255 && second == 216)
        return PhotoKind::Jpeg;
    return std::nullopt;
}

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

template <class Failure = Error> [[noreturn]] void refuseFile(const QString& path, const std::string& reason)
{
    throw Failure(displayPath(path).toStdString() + ": " + reason);
}

} // namespace

std::string_view photoKindName(PhotoKind kind)
{
    switch (kind) {
    case PhotoKind::Icon:
        return "icon";
    case PhotoKind::Bitmap:
        return "bitmap";
    case PhotoKind::Metafile:
        return "metafile";
    case PhotoKind::Jpeg:
        return "jpeg";
    }
    return {};
}

bool photoSizeAllowed(QSize size)
{
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxPhotoSide ||
        size.height() > kMaxPhotoSide || static_cast<qint64>(size.width()) * size.height() > kMaxPhotoPixels)
        return false;
    const qint64 limitMegabytes = QImageReader::allocationLimit();
    return limitMegabytes <= 0 ||
           static_cast<qint64>(size.width()) * size.height() * 4 <= limitMegabytes * 1024 * 1024;
}

void loadPhotoFromStream(std::string_view bytes, std::optional<Photo>& picture)
{
    const std::optional<PhotoKind> kind = kindOfBytes(bytes);
    if (!kind)
        return;
    try {
        picture =
            Photo{*kind, decodePicture(*kind, bytes), QByteArray(bytes.data(), qsizetype(bytes.size()))};
    } catch (...) {
        picture.reset();
        throw;
    }
}

Photo loadPhotoFile(const QString& path)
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
        return Photo{*kind, decodePicture(*kind, std::string_view(bytes.constData(), bytes.size()))};
    } catch (const Error& error) {
        refuseFile<DamagedFileError>(path, error.what());
    }
}

QByteArray encodePhotoJpeg(const QImage& image)
{
    if (image.isNull())
        throw Error("没有可写入的照片");
    // An opaque picture drawn onto white is the picture itself.
    if (!image.hasAlphaChannel())
        return encodeJpeg(image, kPhotoJpegQuality);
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

} // namespace velmora
