#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

/// A command as the launcher knows it: its usage for "help" and the module
/// that runs it. The launcher links no Qt, so that "help" and a command's
/// start load only the libraries that command needs.
struct CommandEntry {
    std::string_view name;
    std::string_view usage;  ///< one line a form of the command
    std::string_view module; ///< the command module's file name without extension
    /// An option that has another module run the command, and that module.
    std::string_view option = {};
    std::string_view optionModule = {};
};

/// Every command, in the order "help" lists them.
std::span<const CommandEntry> commandList();

} // namespace velmora::cli
