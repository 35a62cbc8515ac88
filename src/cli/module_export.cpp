// The command module for export: Qt Core only, like the forms module, and a
// module of its own because the Word package layer brings the XML parser
// (and a third of the symbols the forms module would bind at load), which
// show, check, review and fix never use.

#include "cli/cli_command.h"
#include "cli/picture_module.h"

#include <array>

namespace velmora::cli {

int runExport(std::span<const std::string> args);

namespace {

// It needs no QCoreApplication.
constexpr std::array kExportCommands{Command{"export", runExport, withoutApplication, true}};

[[maybe_unused]] const bool decoderSet = (setPhotoDecoder(decodeWithPictureModule), true);

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kExportCommands)
