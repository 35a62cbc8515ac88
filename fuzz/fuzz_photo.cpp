// The photo reader on arbitrary bytes: a picture or an error, never a crash.

#include "document/error.h"
#include "document/photo.h"

#include "gui_application.h"

#include <QImageReader>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureGuiApplication();
    // Claims of large pictures are refused at any limit; a small one keeps
    // every input fast without changing which code runs.
    QImageReader::setAllocationLimit(16);

    std::optional<velmora::Photo> photo;
    try {
        velmora::LoadPhotoFromStream(std::string_view(reinterpret_cast<const char*>(data), size), photo);
    } catch (const velmora::Error&) {
    }
    return 0;
}
