#include "cli/cli_command.h"
#include "cli/terminal.h"

#include "base/error.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>
#include <memory>
#include <vector>

namespace velmora::cli {

namespace {

// Qt's own diagnostics (missing runtime folders and the like) are no output
// of this tool; VELMORA_DEBUG=1 shows them.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg || qEnvironmentVariableIsSet("VELMORA_DEBUG"))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Only a command that lays out text or paints pages starts the GUI
// platform and loads the fonts; pictures are read and written without them.
std::unique_ptr<QCoreApplication> startApplication(const Command& command, int& argc, char* argv[])
{
    if (command.startApplication)
        return command.startApplication(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Work on many forms allocates and frees buffers of a few hundred kilobytes
// on every thread (Word packages, pictures). Taken from the threads' own
// heaps rather than mapped and unmapped each time, they no longer make the
// threads wait on one another for the process's memory map.
void keepLargeBlocksInTheHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

// Ends the process with `exitCode` once standard output and error are
// flushed, skipping the teardown of Qt, the fonts, the threads' caches and
// the heap: a few milliseconds that leave nothing on disk. A build checked
// for leaks returns as ever instead, so that its leak check at exit still
// sees every block the command and Qt's teardown leave.
void endAtOnce([[maybe_unused]] int exitCode)
{
#ifndef VELMORA_LEAK_CHECKED
    std::fflush(nullptr);
    std::_Exit(exitCode);
#endif
}

// What a command prints is part of what it does: output that never reached
// its file (a full disk) fails the command, as a file it could not save does.
int withOutputWritten(int exitCode)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return exitCode;
    printErr("velmora-cli: cannot write to standard output\n");
    return exitCode == kExitOk ? kExitFault : exitCode;
}

} // namespace

std::unique_ptr<QCoreApplication> withoutApplication(int&, char*[])
{
    return nullptr;
}

int runModuleCommand(std::span<const Command> commands, int argc, char* argv[])
{
    qInstallMessageHandler(quietQtMessages);
    keepLargeBlocksInTheHeap();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const Command& command : commands) {
        if (arguments.empty() || command.name != arguments[0])
            continue;
        const auto application = startApplication(command, argc, argv);
        try {
            const int exitCode = withOutputWritten(command.run(std::span(arguments).subspan(1)));
            if (command.endsAtOnce)
                endAtOnce(exitCode);
            return exitCode;
        } catch (const WriteError& error) {
            printErr("velmora-cli " + arguments[0] + ": " + error.what() + "\n");
            return kExitFault;
        } catch (const std::exception& error) {
            printErr("velmora-cli " + arguments[0] + ": " + error.what() + "\n");
            return kExitBadInput;
        }
    }
    printErr("velmora-cli: this module has no command \"" +
             (arguments.empty() ? std::string() : arguments[0]) + "\"\n");
    return kExitBadInput;
}

} // namespace velmora::cli
