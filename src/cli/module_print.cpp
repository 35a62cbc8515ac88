// The command module for print: pages into PDF or to a printer queue, and
// the thumbnail of a form.

#include "cli/cli_command.h"

#include <array>

namespace velmora::cli {

int runPrint(std::span<const std::string> args);
int runThumbnail(std::span<const std::string> args);

namespace {

constexpr std::array kPrintCommands{Command{"print", runPrint, startGuiApplication},
                                    Command{"thumbnail", runThumbnail, startGuiApplication}};

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kPrintCommands)
