// The command module for the commands that decode pictures: write (a photo
// file) and import (a Word document's picture). It links the pictures'
// pixels (Qt Gui) but neither printing nor widgets.

#include "cli/cli_command.h"

#include "picture/photo_image.h"

#include <array>

namespace velmora::cli {

int runWrite(std::span<const std::string> args);
int runImport(std::span<const std::string> args);

namespace {

constexpr std::array kPictureCommands{Command{"write", runWrite}, Command{"import", runImport}};

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kPictureCommands)

/// The photo decoder, for the modules that link no pixels of their own
/// (picture_module.h).
extern "C" Q_DECL_EXPORT velmora::PhotoDecoder velmora_cli_photo_decoder()
{
    return velmora::decodePhoto;
}
