#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>
#include <string_view>

namespace velmora {

/// The picture kinds a photo can hold, in the order the photo file's first
/// two bytes are tested.
enum class PhotoKind { Icon, Bitmap, Metafile, Jpeg };

std::string_view photoKindName(PhotoKind kind); ///< "icon", "bitmap", "metafile", "jpeg"

/// A form's photo as its bytes: the core reads, saves and exports it without
/// decoding a pixel; only what draws it decodes it (photo_image.h).
struct Photo {
    /// What kind of picture it came from.
    PhotoKind kind;
    /// The photo file's content, saved as it is, so that a photo does not
    /// lose quality save after save.
    QByteArray bytes;
    /// The picture as shown, in pixels.
    QSize size;
    /// The photo as a baseline JPEG for documents: `bytes` themselves when
    /// they are a JPEG that shows the picture as stored (not turned by its
    /// orientation, not scaled down on decoding), so that it loses no
    /// quality and costs no encoding; otherwise the picture encoded afresh.
    QByteArray jpeg;
};

/// Largest picture side we decode; larger claims are refused before any
/// pixel memory is allocated.
inline constexpr int kMaxPhotoSide = 20000;
/// Most pixels a photo may have: 16 million (a 12-megapixel camera's picture
/// passes), so that decoding it and writing it as JPEG stays well under
/// 200 MB.
inline constexpr qint64 kMaxPhotoPixels = 16'000'000;
/// Largest photo file we read into memory.
inline constexpr qint64 kMaxPhotoFileBytes = 64 * 1024 * 1024;
inline constexpr int kPhotoJpegQuality = 90;

/// The kind that a photo file's first two bytes name, if any.
std::optional<PhotoKind> photoKindOfBytes(std::string_view bytes);

/// Whether a picture of this size may be decoded: both sides from 1 to
/// kMaxPhotoSide and at most kMaxPhotoPixels.
bool photoSizeAllowed(QSize size);

/// The pixel work a photo's bytes alone cannot do: decoding a picture that
/// is no plain JPEG for its size and its JPEG. Throws velmora::Error for
/// bytes that cannot be decoded.
using PhotoDecoder = Photo (*)(PhotoKind kind, std::string_view bytes);

/// Sets what decodes such photos: velmora_picture_image sets its own when it
/// is linked; the command-line tools set one that loads it when first needed.
void setPhotoDecoder(PhotoDecoder decoder);

/// Makes `picture` hold the photo when `bytes` begin like one of the four
/// kinds (by their first two bytes) and leaves it unchanged otherwise. A
/// plain JPEG is taken by its header alone; any other picture goes through
/// the photo decoder. Bytes of a known kind that cannot be read leave
/// `picture` empty and throw velmora::Error.
void loadPhotoFromStream(std::string_view bytes, std::optional<Photo>& picture);

} // namespace velmora
