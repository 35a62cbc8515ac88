#pragma once

#include "picture/photo.h"

#include <string_view>

namespace velmora::cli {

/// The photo decoder of a command module that links no pictures' pixels: the
/// one of velmora-cli-pictures, beside this module, loaded when first needed.
/// Throws velmora::Error when that module cannot be loaded or the bytes not
/// decoded.
Photo decodeWithPictureModule(PhotoKind kind, std::string_view bytes);

} // namespace velmora::cli
