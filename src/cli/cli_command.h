#pragma once

#include "cli/exit_code.h"

#include <QtGlobal>

#include <span>
#include <string>
#include <string_view>

namespace velmora::cli {

/// One subcommand of velmora-cli, as a command module runs it. `run` gets
/// the arguments after the command's name; it prints results (UTF-8) on
/// stdout, errors on stderr, and returns an ExitCode. Errors it does not
/// catch are printed by runModuleCommand(): velmora::WriteError gives
/// kExitFault, every other kExitBadInput.
struct Command {
    std::string_view name;
    int (*run)(std::span<const std::string> args);
    /// Lays out text or paints pages, which needs Qt's GUI platform and the
    /// fonts; every other command starts without them.
    bool paints = false;
};

/// Runs the command that argv[1] names from a module's table: starts the
/// Qt application the command needs and prints what it throws.
int runModuleCommand(std::span<const Command> commands, int argc, char* argv[]);

} // namespace velmora::cli

/// The entry of a command module, which the velmora-cli launcher loads and
/// calls with its own arguments (argv[1] is the command's name).
#define VELMORA_CLI_MODULE(table)                                                                            \
    extern "C" Q_DECL_EXPORT int velmora_cli_main(int argc, char* argv[])                                    \
    {                                                                                                        \
        return velmora::cli::runModuleCommand(table, argc, argv);                                            \
    }
