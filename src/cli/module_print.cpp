// The command module for print into PDF, and the thumbnail of a form. It
// links no Qt printing (and so no Qt Widgets): print --printer is run by
// the printer module.

#include "cli/cli_command.h"
#include "cli/print_sinks.h"

#include <array>

namespace velmora::cli {

int runThumbnail(std::span<const std::string> args);

namespace {

int runPdfPrint(std::span<const std::string> args)
{
    return runPrint(args, nullptr);
}

constexpr std::array kPrintCommands{Command{"print", runPdfPrint, startGuiApplication, true},
                                    Command{"thumbnail", runThumbnail, startGuiApplication}};

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kPrintCommands)
