/*
 * Small helpers the commands share: input and output as raw bytes, paths for messages, and picking
 * options out of the argument list. The argument helpers remove what they recognise, so a command
 * takes its flags and options first and calls holdsUnknownOption last, on what is left.
 */
#include "cli/terminal.h"

#include "cli/exit_code.h"

#include "base/error.h"
#include "files/file_path.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define STDOUT_FILENO 1
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

namespace velmora::cli {

void printOut(std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

void printErr(std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

bool stderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

bool stdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) != 0;
}

// Through stdio, as the output goes: the iostreams' start-up (their locales)
// would cost every command a tenth of a millisecond.
std::string readStandardInput()
{
    std::string text;
    char chunk[64 * 1024];
    // A read of zero bytes ends the loop, at the end of input and on a read error alike. A partly
    // filled chunk is appended by its real length.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;)
        text.append(chunk, got);
    return text;
}

QString pathArgument(const std::string& argument)
{
    return pathFromNative(argument);
}

std::string shownPath(const QString& path)
{
    return displayPath(path).toStdString();
}

std::string shownPath(const std::string& argument)
{
    return shownPath(pathArgument(argument));
}

std::optional<int> refuseOutput(const std::optional<QString>& refusal)
{
    if (!refusal)
        return std::nullopt;
    // The message says that nothing was written, so this check has to come before any output.
    printErr(refusal->toStdString() + "；没有写入任何内容\n");
    return kExitBadInput;
}

bool takeFlag(std::vector<std::string>& args, std::string_view flag)
{
    const auto found = std::find(args.begin(), args.end(), flag);
    if (found == args.end())
        return false;
    // Only the first match goes; a repeated flag stays in the list, where holdsUnknownOption finds
    // it if it has the prefix.
    args.erase(found);
    return true;
}

std::string takeOption(std::vector<std::string>& args, std::string_view option)
{
    const auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end())
        return {};
    if (std::next(found) == args.end())
        throw Error(std::string(option) + " needs a value");
    // Copied before the erase, which invalidates the iterator: from "in", "--out", "x" this
    // returns "x" and leaves "in".
    std::string value = *std::next(found);
    args.erase(found, std::next(found, 2));
    return value;
}

bool holdsUnknownOption(const std::vector<std::string>& args, std::string_view prefix)
{
    return std::ranges::any_of(
        args, [prefix](const std::string& argument) { return argument.starts_with(prefix); });
}

} // namespace velmora::cli
