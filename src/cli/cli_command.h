#pragma once

#include <span>
#include <string>
#include <string_view>

namespace velmora::cli {

/// Exit codes shared by every command.
enum ExitCode : int {
    kExitOk = 0,
    kExitFault = 1,    ///< the command ran, and what it checked or did failed
    kExitBadInput = 2, ///< bad arguments, or a file that cannot be read
};

/// One subcommand of velmora-cli. `run` gets the arguments after the
/// command's name; it prints results (UTF-8) on stdout, errors on stderr,
/// and returns an ExitCode. Errors it does not catch (velmora::Error and
/// others) are printed by main() and give kExitBadInput.
struct Command {
    std::string_view name;
    std::string_view usage; ///< one line a form of the command, shown by "velmora-cli help"
    int (*run)(std::span<const std::string> args);
    /// Lays out text or paints pages, which needs Qt's GUI platform and the
    /// fonts; every other command starts without them.
    bool paints = false;
};

/// Every command, in the order "help" lists them. Each command lives in a
/// file of its own and is added to the table in commands.cpp.
std::span<const Command> commands();

} // namespace velmora::cli
