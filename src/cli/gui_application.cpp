#include "cli/cli_command.h"

#include <QGuiApplication>

namespace velmora::cli {

std::unique_ptr<QCoreApplication> startGuiApplication(int& argc, char* argv[])
{
    // Fonts and PDF pages need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace velmora::cli
