// The command module for print --printer: the forms' pages sent to a
// printer queue (and into PDF as the print module writes them).

#include "cli/cli_command.h"
#include "cli/print_sinks.h"

#include <array>

namespace velmora::cli {

namespace {

int runPrinterPrint(std::span<const std::string> args)
{
    return runPrint(args, makePrinterSink);
}

constexpr std::array kPrinterCommands{Command{"print", runPrinterPrint, startGuiApplication}};

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kPrinterCommands)
