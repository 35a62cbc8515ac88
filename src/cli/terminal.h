#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

/// Writes UTF-8 text to stdout / stderr as it stands (no newline added).
void printOut(std::string_view utf8);
void printErr(std::string_view utf8);

/// True when stderr / stdout is a terminal, not a file or a pipe.
bool stderrIsTerminal();
bool stdoutIsTerminal();

/// Everything on standard input.
std::string readStandardInput();

/// A file path given on the command line, keeping its bytes whatever they
/// are (document/file_path.h).
QString pathArgument(const std::string& argument);

/// A path as messages show it (UTF-8, native separators): a name that is
/// not UTF-8 is decoded as GBK, or its bytes escaped.
std::string shownPath(const QString& path);
std::string shownPath(const std::string& argument);

/// Prints the refusal and gives kExitBadInput when a command may not write
/// its output; nullopt when it may (document/output_check.h).
std::optional<int> refuseOutput(const std::optional<QString>& refusal);

/// True when `args` holds the flag; removes it so that only positional
/// arguments remain.
bool takeFlag(std::vector<std::string>& args, std::string_view flag);

/// Removes "--option VALUE" and returns VALUE, or an empty string when the
/// option is absent. Throws velmora::Error when the value is missing.
std::string takeOption(std::vector<std::string>& args, std::string_view option);

/// True when an argument left once the known options are taken starts with
/// `prefix`: an option the command does not know.
bool holdsUnknownOption(const std::vector<std::string>& args, std::string_view prefix = "--");

} // namespace velmora::cli
