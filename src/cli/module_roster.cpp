// The command module for roster: the forms' records into a spreadsheet or a
// CSV file. Qt Core only, like the forms module; a module of its own so that
// the other commands do not load and bind its spreadsheet and zip writers.

#include "cli/cli_command.h"
#include "cli/picture_module.h"

#include <array>

namespace velmora::cli {

int runRoster(std::span<const std::string> args);

namespace {

constexpr std::array kRosterCommands{Command{"roster", runRoster}};

[[maybe_unused]] const bool decoderSet = (setPhotoDecoder(decodeWithPictureModule), true);

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kRosterCommands)
