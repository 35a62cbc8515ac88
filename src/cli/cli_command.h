#pragma once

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

/// One subcommand of velmora-cli. `run` gets the arguments after the
/// command's name; it prints results (UTF-8) on stdout, errors on stderr,
/// and returns an ExitCode. Errors it does not catch are printed by main():
/// velmora::WriteError gives kExitFault, every other kExitBadInput.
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
