#include "app/main/main_window.h"

namespace velmora {

// Each subsystem with commands of its own declares its installer here and
// calls it below, one line each (see app/main/main_window.h).
void installResumeCommands(TFrmMain& window);
void installPrintCommands(TFrmMain& window);
void installWordCommands(TFrmMain& window);
void installFolderViewCommands(TFrmMain& window);

void installSubsystemCommands(TFrmMain& window)
{
    installResumeCommands(window);
    installPrintCommands(window);
    installWordCommands(window);
    installFolderViewCommands(window);
}

} // namespace velmora
