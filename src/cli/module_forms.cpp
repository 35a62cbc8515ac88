// The command module for every command but print: it links no printing and
// no widgets, so these commands load less.

#include "cli/cli_command.h"

#include <array>

namespace velmora::cli {

int runShow(std::span<const std::string> args);
int runWrite(std::span<const std::string> args);
int runCheck(std::span<const std::string> args);
int runFix(std::span<const std::string> args);
int runImport(std::span<const std::string> args);
int runExport(std::span<const std::string> args);
int runRoster(std::span<const std::string> args);
int runReview(std::span<const std::string> args);

namespace {

constexpr std::array kFormCommands{
    Command{"show", runShow},     Command{"write", runWrite},   Command{"check", runCheck},
    Command{"fix", runFix},       Command{"import", runImport}, Command{"export", runExport},
    Command{"roster", runRoster}, Command{"review", runReview},
};

} // namespace

} // namespace velmora::cli

VELMORA_CLI_MODULE(velmora::cli::kFormCommands)
