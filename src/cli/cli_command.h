#pragma once

#include "cli/exit_code.h"

#include <QCoreApplication>

#include <memory>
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
    /// Starts the Qt application the command needs: a command that lays out
    /// text or paints pages needs Qt's GUI platform and the fonts
    /// (startGuiApplication, in the print module); one that only reads and
    /// writes files needs none (withoutApplication); by default a
    /// QCoreApplication.
    std::unique_ptr<QCoreApplication> (*startApplication)(int& argc, char* argv[]) = nullptr;
    /// The command's output is on disk and flushed when it returns, so the
    /// process may end there without tearing down Qt, the fonts and the
    /// heap (a build checked for leaks ends as ever).
    bool endsAtOnce = false;
};

/// The GUI application of the commands that paint, offscreen unless
/// QT_QPA_PLATFORM names a platform.
std::unique_ptr<QCoreApplication> startGuiApplication(int& argc, char* argv[]);

/// No application at all, for a command that uses no event loop, no
/// plugin and no translation: building a QCoreApplication (the locale, the
/// event dispatcher) is most of such a command's own start-up.
std::unique_ptr<QCoreApplication> withoutApplication(int& argc, char* argv[]);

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
