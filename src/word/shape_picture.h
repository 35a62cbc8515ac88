#pragma once

#include "picture/photo.h"
#include "word/word_document.h"

namespace velmora {

/// The photo a shape's image part gives, by the part's own bytes: JPEG as a
/// JPEG photo; PNG, GIF, BMP and TIFF decoded to a bitmap; EMF and WMF as a
/// metafile; shown as the shape shows it (cropped, mirrored, turned; a JPEG
/// or TIFF turned first by its own orientation). Throws velmora::Error for an image that is damaged, too
/// large or of a kind a photo cannot hold.
Photo photoFromShapePicture(const ShapePicture& picture, const PictureView& view = {});

} // namespace velmora
