#pragma once

#include <QtGlobal>

#include <span>
#include <string>
#include <string_view>

namespace velmora::cli {

/// Exit codes shared by every command, as the README's table gives them.
enum ExitCode : int {
    kExitOk = 0, ///< done; for check: every resume passed
    /// What the command did failed: a file that could not be written
    /// (velmora::WriteError: a full disk, a form being saved elsewhere), a
    /// failed import or export; for check: some resume has a fault.
    kExitFault = 1,
    /// Bad input, nothing written: wrong arguments, an output that is one of
    /// the inputs or has the wrong extension, a file that cannot be read or
    /// is damaged, a field beyond its limit.
    kExitBadInput = 2,
};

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
