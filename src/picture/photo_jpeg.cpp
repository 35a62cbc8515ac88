/*
 * Walks a JPEG's marker segments up to the first scan and gathers what they say of the picture,
 * without decoding pixels. A damaged segment chain or a missing frame gives nothing. storedJpeg()
 * uses the same walk to return a photo's JPEG with its header when it is byte for byte the photo's
 * own content.
 */
#include "picture/photo_jpeg.h"

#include "picture/picture_geometry.h"

namespace velmora {

namespace {

int bigEndian16(std::string_view bytes, std::size_t at)
{
    // The casts to unsigned char stop bytes from 0x80 up being sign-extended: 0F A0 gives 4000.
    return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
}

// Start-of-frame markers: C0 to CF but for the Huffman table (C4), the
// arithmetic conditioning (CC) and the reserved C8.
bool isFrameMarker(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

std::optional<JpegHeader> readJpegHeader(std::string_view bytes)
{
    if (bytes.size() < 4 || bytes.substr(0, 2) != "\xFF\xD8")
        return std::nullopt;
    JpegHeader header;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) { // the image ends or its first scan begins
            // An EXIF thumbnail may hold its own end marker, so the last one in the file has to
            // lie past the scan's start.
            const std::size_t end = bytes.rfind("\xFF\xD9");
            header.complete = marker == 0xDA && end != std::string_view::npos && end > at;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        // The length counts its own two bytes: 17 means 15 bytes of payload and the next marker 19
        // bytes on. Below 2 the payload size would wrap around.
        const std::size_t length = std::size_t(bigEndian16(bytes, at + 2));
        if (length < 2 || at + 2 + length > bytes.size())
            return std::nullopt;
        const std::string_view payload = bytes.substr(at + 4, length - 2);
        if (isFrameMarker(marker) && payload.size() >= 6) {
            // The payload holds precision (1 byte), height (2), width (2) and component count (1),
            // hence the six-byte minimum.
            header.size = QSize(bigEndian16(payload, 3), bigEndian16(payload, 1));
            header.precision = static_cast<unsigned char>(payload[0]);
            header.components = static_cast<unsigned char>(payload[5]);
            header.frameMarker = marker;
        } else if (marker == 0xE1 && payload.starts_with(std::string_view("Exif\0\0", 6)))
            header.orientation = exifOrientation(payload);
        at += 2 + length;
    }
    // Also refuses a frame that gives a zero width or height.
    if (header.size.isEmpty())
        return std::nullopt;
    return header;
}

std::optional<std::pair<QByteArray, JpegHeader>> storedJpeg(const Photo& photo)
{
    if (photo.jpeg != photo.bytes)
        return std::nullopt;
    const std::optional<JpegHeader> header =
        readJpegHeader(std::string_view(photo.jpeg.constData(), std::size_t(photo.jpeg.size())));
    if (!header)
        return std::nullopt;
    return std::pair(photo.jpeg, *header);
}

} // namespace velmora
