// The photo reader on arbitrary bytes: a picture or an error, never a crash,
// under the limits velmora-cli reads photos with (Qt's allocation limit as it
// stands, and the photo's own size limits).

#include "base/error.h"
#include "picture/photo.h"

#include "gui_application.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureGuiApplication();

    std::optional<velmora::Photo> photo;
    try {
        velmora::loadPhotoFromStream(std::string_view(reinterpret_cast<const char*>(data), size), photo);
    } catch (const velmora::Error&) {
    }
    return 0;
}
