// "打开文件夹…": a folder of forms in a folder view beside the editor windows.

#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/prompts/file_dialogs.h"

namespace velmora {

void installFolderViewCommands(MainWindow& window)
{
    window.setHandler(ActionId::FolderOpen1, [&window] {
        const QString folder = userPrompts().chooseFile(&window, dialogs::OpenFolderDialog, {});
        if (!folder.isEmpty())
            showFolderView(window, folder);
    });
}

} // namespace velmora
