#pragma once

#include "picture/photo.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string_view>

namespace velmora {

// The photo's pixels, for what draws it and for new pictures. Linking this
// library also sets the photo decoder that loadPhotoFromStream() uses for
// pictures that are no plain JPEG.

/// Whether a picture of this size may be decoded into an image: within
/// photoSizeAllowed() and its pixels (four bytes each) within Qt's image
/// allocation limit (QImageReader::allocationLimit()).
bool imageSizeAllowed(QSize size);

/// The picture that bytes of `kind` hold, as a photo shows it. Throws
/// velmora::Error for bytes that cannot be decoded.
QImage decodePicture(PhotoKind kind, std::string_view bytes);

/// The photo decoder (PhotoDecoder) of pictures that are no plain JPEG:
/// their size and their JPEG come from their pixels.
Photo decodePhoto(PhotoKind kind, std::string_view bytes);

/// The photo's picture for drawing; a null image when its bytes cannot be
/// decoded.
QImage photoImage(const Photo& photo);

/// The photo file's content: the picture drawn onto a white bitmap of its
/// own size (transparent parts become white), as a baseline 24-bit JPEG at
/// quality 90.
QByteArray encodePhotoJpeg(const QImage& image);

/// A new photo of this picture (chosen, framed, imported), held as
/// encodePhotoJpeg() of it; `kind` is the kind of picture it came from.
Photo photoFromImage(PhotoKind kind, const QImage& image);

/// A picture file and the kind its extension names.
struct PictureFile {
    PhotoKind kind;
    QImage image;
};

/// Loads a picture file whose kind is chosen by its extension (".jpg",
/// ".jpeg", ".bmp", ".ico", ".wmf", ".emf", in any letter case), as the photo
/// dialog does. Throws velmora::Error, whose text begins with the path, when
/// the extension names no picture kind or the file cannot be read as that
/// kind.
PictureFile loadPictureFile(const QString& path);

/// photoFromImage() of loadPictureFile().
Photo loadPhotoFile(const QString& path);

} // namespace velmora
