/*
 * Decodes Windows bitmaps and icons through Qt, checking the sizes they claim before Qt decodes
 * pixels. A bitmap file or packed DIB is split into header information and pixel bits; decodeDib()
 * checks both and joins them behind a newly written file header, the form Qt's BMP reader takes.
 * For an icon the claimed sizes decide which picture is decoded. Both ways end in readImage(), and
 * failures throw Error.
 */
#include "picture/windows_bitmap.h"

#include "base/error.h"
#include "picture/little_endian.h"
#include "picture/photo_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>
#include <string>

namespace velmora {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

enum Compression : std::uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

[[noreturn]] void refuse(const std::string& kind, const std::string& reason)
{
    throw Error(kind + "无法读取：" + reason);
}

[[noreturn]] void refuseBitmap(const char* reason)
{
    refuse("位图", reason);
}

/// What a DIB's header says about the bytes that follow it.
struct DibHeader {
    std::size_t infoBytes;   ///< header, bit masks and colour table
    bool compressed;         ///< RLE4 or RLE8
    std::uint64_t bitsBytes; ///< rows; for RLE the declared length, perhaps 0
};

// Works out how many bytes the tables and pixels take. The data's length is tested against the
// header size before the fields are read, and against the colour table before the result is
// returned.
DibHeader readDibHeader(std::string_view info)
{
    if (info.size() < 16)
        refuseBitmap("文件头不完整");
    const std::uint32_t headerSize = readLe32(info, 0);
    // The 12-byte header has 16-bit sizes and three-byte colours; the others use 32-bit sizes and
    // four-byte colours.
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        refuseBitmap("文件头的类型未知");
    if (info.size() < headerSize)
        refuseBitmap("文件头不完整");

    // Wide enough to negate the lowest 32-bit height, -2147483648, without overflow.
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned depth = 0;
    std::uint32_t compression = Uncompressed;
    std::uint32_t compressedBytes = 0;
    std::uint32_t coloursUsed = 0;
    if (core) {
        width = readLe16(info, 4);
        height = readLe16(info, 6);
        depth = readLe16(info, 10);
    } else {
        width = readLe32Signed(info, 4);
        height = readLe32Signed(info, 8);
        depth = readLe16(info, 14);
        compression = readLe32(info, 16);
        compressedBytes = readLe32(info, 20);
        coloursUsed = readLe32(info, 32);
    }
    const bool topDown = height < 0;
    const std::int64_t rows = topDown ? -height : height;
    if (width <= 0 || rows == 0)
        refuseBitmap("其中没有像素");
    // The side limits come first so that the casts to int cannot cut a value.
    if (width > kMaxPhotoSide || rows > kMaxPhotoSide ||
        !imageSizeAllowed(QSize(static_cast<int>(width), static_cast<int>(rows))))
        refuseBitmap("图片太大");
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        refuseBitmap("不支持其颜色位数");
    const bool rle = compression == Rle8 || compression == Rle4;
    const bool compressionFits = compression == Uncompressed || (compression == Rle8 && depth == 8) ||
                                 (compression == Rle4 && depth == 4) ||
                                 (compression == BitFields && (depth == 16 || depth == 32));
    if (!compressionFits || (rle && topDown))
        refuseBitmap("不支持其压缩方式");

    // A 40-byte header is followed by three four-byte masks; the longer ones contain them.
    const std::size_t masks = compression == BitFields && headerSize == 40 ? 12 : 0;
    // Zero colours means the full table for the depth: 16 entries at 4 bits, 256 at 8, none above
    // that.
    const std::uint32_t colours = coloursUsed != 0 ? coloursUsed : depth <= 8 ? 1u << depth : 0;
    // This bound keeps the 32-bit product below from wrapping.
    if (colours > 256)
        refuseBitmap("颜色表太大");
    const std::size_t infoBytes = headerSize + masks + colours * (core ? 3 : 4);
    if (info.size() < infoBytes)
        refuseBitmap("颜色表不完整");

    if (rle)
        return {infoBytes, true, compressedBytes};
    // Rows are padded to four bytes: 10 pixels of 24 bits are 30 bytes and take 32.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * depth + 31) / 32 * 4;
    return {infoBytes, false, stride * static_cast<std::uint64_t>(rows)};
}

void appendLe32(QByteArray& data, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        data.append(static_cast<char>(value >> shift & 0xFF));
}

/// Reads the picture the reader stands on. Its claimed size has been
/// checked already; Qt's allocation limit guards the read as well.
QImage readImage(QImageReader& reader, const std::string& kind)
{
    QImage image = reader.read();
    if (image.isNull())
        refuse(kind, reader.errorString().toStdString());
    if (!imageSizeAllowed(image.size()))
        refuse(kind, "图片太大");
    return image;
}

} // namespace

QImage decodeDib(std::string_view info, std::string_view bits)
{
    const DibHeader header = readDibHeader(info);
    // A declared RLE length of 0 passes as long as there are bits; all of them are then used.
    if (header.bitsBytes > bits.size() || (header.compressed && bits.empty()))
        refuseBitmap("像素数据不完整");
    const std::size_t bitsBytes =
        header.compressed && header.bitsBytes == 0 ? bits.size() : static_cast<std::size_t>(header.bitsBytes);

    // Qt reads bitmap files; give the DIB the file header it lacks.
    const std::size_t total = kFileHeaderSize + header.infoBytes + bitsBytes;
    QByteArray file;
    file.reserve(static_cast<qsizetype>(total));
    file.append("BM");
    appendLe32(file, static_cast<std::uint32_t>(total));
    appendLe32(file, 0);
    // Where the pixels start: 14 + 40 = 54 for a 24-bit picture with a 40-byte header and no
    // colour table.
    appendLe32(file, static_cast<std::uint32_t>(kFileHeaderSize + header.infoBytes));
    file.append(info.data(), static_cast<qsizetype>(header.infoBytes));
    file.append(bits.data(), static_cast<qsizetype>(bitsBytes));
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    return readImage(reader, "位图");
}

QImage decodePackedDib(std::string_view dib)
{
    // The header check ensures that infoBytes is within `dib`, so substr() cannot throw.
    return decodeDib(dib, dib.substr(readDibHeader(dib).infoBytes));
}

QImage decodeBitmapFile(std::string_view bytes)
{
    if (bytes.size() < kFileHeaderSize || bytes.substr(0, 2) != "BM")
        refuseBitmap("不是位图文件");
    const std::uint32_t bitsOffset = readLe32(bytes, 10);
    // An offset equal to the file size passes and leaves no bits, which decodeDib() refuses.
    if (bitsOffset < kFileHeaderSize || bitsOffset > bytes.size())
        refuseBitmap("像素数据超出了文件末尾");
    return decodeDib(bytes.substr(kFileHeaderSize), bytes.substr(bitsOffset));
}

QImage decodeIconFile(std::string_view bytes)
{
    // Wraps the caller's bytes without copying, so they must stay alive until the image is read.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // The largest picture of a size we accept, judged by the sizes the icon
    // claims before any of them is decoded.
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QSize size = reader.size();
        const qint64 area = static_cast<qint64>(size.width()) * size.height();
        // The strict comparison keeps the first of equal areas: square pictures of 16, 48 and 48
        // choose the second.
        if (imageSizeAllowed(size) && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    // The loop has moved the reader on, so it must jump back to the chosen picture.
    if (best < 0 || !reader.jumpToImage(best))
        refuse("图标", "其中没有可用尺寸的图片");
    return readImage(reader, "图标");
}

} // namespace velmora
