/*
 * Recognises a photo by its first two bytes and makes a Photo of it. A JPEG that can be shown as
 * stored is accepted from its header and keeps its bytes; other pictures, and JPEGs that fail that
 * test, go to a decoder function held in one shared pointer. That pointer has to be set before
 * such a picture arrives, or loading throws.
 */
#include "picture/photo.h"

#include "base/error.h"
#include "picture/photo_jpeg.h"

#include <atomic>

namespace velmora {
namespace {

// Constant-initialised to null before any dynamic initialiser runs, so a decoder set during
// another source's static initialisation is not overwritten here.
std::atomic<PhotoDecoder> decoder{nullptr};

} // namespace

std::optional<PhotoKind> photoKindOfBytes(std::string_view bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first == 0 && second == 0)
        return PhotoKind::Icon;
    if (first == 'B' && second == 'M')
        return PhotoKind::Bitmap;
    // D7 CD, the first half of the placeable header's magic; a metafile without that header is not
    // matched.
    if (first == 215 && second == 205)
        return PhotoKind::Metafile;
    if (first == 255 && second == 216)
        return PhotoKind::Jpeg;
    return std::nullopt;
}

namespace {

// A whole JPEG that decodes to its header's size as stored: its bytes are
// the photo as shown.
std::optional<Photo> plainJpeg(std::string_view bytes)
{
    const std::optional<JpegHeader> header = readJpegHeader(bytes);
    if (!header || !header->complete || header->orientation != 1 || !photoSizeAllowed(header->size))
        return std::nullopt;
    const QByteArray stored(bytes.data(), qsizetype(bytes.size()));
    return Photo{PhotoKind::Jpeg, stored, header->size, stored};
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
    // A picture of 20000 x 800 is exactly 16,000,000 pixels and passes; 20000 x 801 does not.
    return size.width() >= 1 && size.height() >= 1 && size.width() <= kMaxPhotoSide &&
           size.height() <= kMaxPhotoSide &&
           static_cast<qint64>(size.width()) * size.height() <= kMaxPhotoPixels;
}

void setPhotoDecoder(PhotoDecoder photoDecoder)
{
    decoder.store(photoDecoder);
}

void loadPhotoFromStream(std::string_view bytes, std::optional<Photo>& picture)
{
    const std::optional<PhotoKind> kind = photoKindOfBytes(bytes);
    if (!kind)
        return;
    // Cleared before any decoding, so a throw below cannot leave the earlier photo in place.
    picture.reset();
    if (*kind == PhotoKind::Jpeg) {
        picture = plainJpeg(bytes);
        if (picture)
            return;
    }
    const PhotoDecoder decode = decoder.load();
    if (!decode)
        throw Error("无法解码照片");
    picture = decode(*kind, bytes);
}

} // namespace velmora
