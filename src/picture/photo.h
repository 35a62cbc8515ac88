#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <string_view>

namespace velmora {

/// The picture kinds a photo can hold, in the order the photo file's first
/// two bytes are tested.
enum class PhotoKind { Icon, Bitmap, Metafile, Jpeg };

std::string_view photoKindName(PhotoKind kind); ///< "icon", "bitmap", "metafile", "jpeg"

/// A form's photo: what kind of picture it came from and the picture itself
/// at its own pixel size.
struct Photo {
    PhotoKind kind;
    QImage image;
    /// The photo file's bytes when the photo was read from a form's photo
    /// file; saving writes them as they are instead of encoding the picture
    /// again, so a photo does not lose quality save after save. Empty for a
    /// newly chosen picture.
    QByteArray storedBytes;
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

/// Whether a picture of this size may be decoded: both sides from 1 to
/// kMaxPhotoSide, at most kMaxPhotoPixels, and its pixels (four bytes each)
/// within Qt's image allocation limit (QImageReader::allocationLimit()).
bool photoSizeAllowed(QSize size);

/// Makes `picture` hold the photo when `bytes` begin like one of the four
/// kinds (by their first two bytes), keeping the bytes as its storedBytes,
/// and leaves it unchanged otherwise. Bytes
/// of a known kind that cannot be decoded leave `picture` empty and throw
/// velmora::Error.
void loadPhotoFromStream(std::string_view bytes, std::optional<Photo>& picture);

/// Loads a picture file whose kind is chosen by its extension (".jpg",
/// ".jpeg", ".bmp", ".ico", ".wmf", ".emf", in any letter case), as the photo
/// dialog does. Throws velmora::Error, whose text begins with the path, when
/// the extension names no picture kind or the file cannot be read as that
/// kind.
Photo loadPhotoFile(const QString& path);

inline constexpr int kPhotoJpegQuality = 90;

/// The photo file's content: the picture drawn onto a white bitmap of its
/// own size (transparent parts become white), as a baseline 24-bit JPEG at
/// quality 90.
QByteArray encodePhotoJpeg(const QImage& image);

} // namespace velmora
