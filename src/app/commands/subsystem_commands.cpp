#include "app/commands/subsystem_commands.h"

#include "app/main/main_window.h"

namespace velmora {

// Each subsystem with commands of its own declares its installer here and
// calls it below, one line each (see app/main/main_window.h).
void installResumeCommands(MainWindow& window);
void installReviewCommands(MainWindow& window);
void installPrintCommands(MainWindow& window);
void installWordCommands(MainWindow& window);
void installFolderViewCommands(MainWindow& window);
void installPhotoCommands(MainWindow& window);

void installSubsystemCommands(MainWindow& window)
{
    installResumeCommands(window);
    installReviewCommands(window);
    installPrintCommands(window);
    installWordCommands(window);
    installFolderViewCommands(window);
    installPhotoCommands(window);
}

} // namespace velmora
