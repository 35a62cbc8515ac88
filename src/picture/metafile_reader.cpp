#include "picture/metafile_reader.h"

#include "base/error.h"
#include "picture/little_endian.h"
#include "picture/windows_bitmap.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {
namespace {

constexpr std::uint32_t kPlaceableMagic = 0x9AC6CDD7;
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr std::uint16_t kDibPaletteColours = 1;     // colour table of palette indices

[[noreturn]] void refuse(const char* reason)
{
    throw Error(std::string("图元文件无法读取：") + reason);
}

void refuseUnlessRgbColours(std::uint32_t colourUsage)
{
    if (colourUsage == kDibPaletteColours)
        refuse("其中的位图使用调色板颜色");
}

// ---- Windows metafile: records of 16-bit words ----

/// A record that draws a bitmap and where its packed DIB begins (in bytes
/// from the record's start, past the size and function fields).
struct WmfBitmapRecord {
    std::uint16_t function;
    std::size_t dibOffset;
    std::optional<std::size_t> colourUsageOffset;
};

constexpr std::array<WmfBitmapRecord, 4> kWmfBitmapRecords{{
    {0x0F43, 28, 10}, // META_STRETCHDIB
    {0x0B41, 26, {}}, // META_DIBSTRETCHBLT
    {0x0940, 22, {}}, // META_DIBBITBLT
    {0x0D33, 24, 6},  // META_SETDIBTODEV
}};

std::optional<QImage> wmfRecordPicture(std::uint16_t function, std::string_view record)
{
    for (const WmfBitmapRecord& kind : kWmfBitmapRecords) {
        if (kind.function != function)
            continue;
        // The blits have a variant without bitmap, exactly (function >> 8) + 3 words long.
        if (record.size() == (static_cast<std::size_t>(function >> 8) + 3) * 2)
            return std::nullopt;
        if (record.size() <= kind.dibOffset)
            refuse("位图记录不完整");
        if (kind.colourUsageOffset)
            refuseUnlessRgbColours(readLe16(record, *kind.colourUsageOffset));
        return decodePackedDib(record.substr(kind.dibOffset));
    }
    return std::nullopt;
}

QImage readWmf(std::string_view bytes)
{
    std::size_t pos = readLe32(bytes, 0) == kPlaceableMagic ? kPlaceableHeaderSize : 0;
    if (bytes.size() < pos + kWmfHeaderSize)
        refuse("文件头不完整");
    const std::uint16_t type = readLe16(bytes, pos);
    if ((type != 1 && type != 2) || readLe16(bytes, pos + 2) != kWmfHeaderSize / 2)
        refuse("文件头已损坏");
    pos += kWmfHeaderSize;

    while (bytes.size() - pos >= 6) {
        const std::uint64_t recordBytes = static_cast<std::uint64_t>(readLe32(bytes, pos)) * 2;
        const std::uint16_t function = readLe16(bytes, pos + 4);
        if (function == 0x0000) // META_EOF
            break;
        if (recordBytes < 6 || recordBytes > bytes.size() - pos)
            refuse("有记录超出了文件末尾");
        const std::string_view record = bytes.substr(pos, static_cast<std::size_t>(recordBytes));
        if (std::optional<QImage> picture = wmfRecordPicture(function, record))
            return *picture;
        pos += static_cast<std::size_t>(recordBytes);
    }
    refuse("其中没有图片");
}

// ---- Enhanced metafile: records of bytes, bitmaps placed by offset ----

struct EmfBitmapRecord {
    std::uint32_t type;
    std::size_t fixedBytes;
    std::size_t infoOffset; ///< then its size, the bits' offset and size
    std::size_t colourUsageOffset;
};

constexpr std::array<EmfBitmapRecord, 4> kEmfBitmapRecords{{
    {81, 80, 48, 64},  // EMR_STRETCHDIBITS
    {80, 76, 48, 64},  // EMR_SETDIBITSTODEVICE
    {76, 100, 84, 80}, // EMR_BITBLT
    {77, 108, 84, 80}, // EMR_STRETCHBLT
}};

/// The part of the record that a (offset, size) pair at `at` names; empty
/// when the size is 0, whatever the offset.
std::string_view emfRecordPart(std::string_view record, std::size_t at)
{
    const std::uint64_t offset = readLe32(record, at);
    const std::uint64_t size = readLe32(record, at + 4);
    if (size == 0)
        return {};
    if (offset + size > record.size())
        refuse("位图超出了所在的记录");
    return record.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

std::optional<QImage> emfRecordPicture(std::uint32_t type, std::string_view record)
{
    for (const EmfBitmapRecord& kind : kEmfBitmapRecords) {
        if (kind.type != type)
            continue;
        if (record.size() < kind.fixedBytes)
            refuse("位图记录不完整");
        const std::string_view info = emfRecordPart(record, kind.infoOffset);
        if (info.empty()) // a blit that only fills
            return std::nullopt;
        refuseUnlessRgbColours(readLe32(record, kind.colourUsageOffset));
        return decodeDib(info, emfRecordPart(record, kind.infoOffset + 8));
    }
    return std::nullopt;
}

bool isEmf(std::string_view bytes)
{
    return bytes.size() >= 44 && readLe32(bytes, 0) == 1 && readLe32(bytes, 40) == kEmfSignature;
}

QImage readEmf(std::string_view bytes)
{
    std::size_t pos = 0;
    while (bytes.size() - pos >= 8) {
        const std::uint32_t type = readLe32(bytes, pos);
        const std::uint32_t recordBytes = readLe32(bytes, pos + 4);
        if (recordBytes < 8 || recordBytes % 4 != 0 || recordBytes > bytes.size() - pos)
            refuse("有记录超出了文件末尾");
        if (type == 14) // EMR_EOF
            break;
        if (std::optional<QImage> picture = emfRecordPicture(type, bytes.substr(pos, recordBytes)))
            return *picture;
        pos += recordBytes;
    }
    refuse("其中没有图片");
}

} // namespace

QImage readMetafilePicture(std::string_view bytes)
{
    if (bytes.size() < 4)
        refuse("文件不完整");
    return isEmf(bytes) ? readEmf(bytes) : readWmf(bytes);
}

} // namespace velmora
