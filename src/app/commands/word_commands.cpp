// "导入Word" and "导出Word": a form read from a Word document into a new
// editor window, and the active form written into one.

#include "app/editor/editor_window.h"
#include "app/main/main_window.h"
#include "app/prompts/file_dialogs.h"
#include "word/word_exchange.h"

namespace velmora {

namespace {

// Imports the document at `path` into a new editor window; a missing file is
// reported and opens nothing.
void OpenWord(TFrmMain& window, const QString& path)
{
    if (!window.requireExistingFile(path))
        return;
    TMDIChild* editor = window.createEditorWindow();
    PromptMessageSink sink(&window);
    ImportWordFile(*editor, path, sink);
}

void ImportFromWordExecute(TFrmMain& window)
{
    const QString path = userPrompts().chooseFile(&window, dialogs::OpenWordDialog, {});
    if (!path.isEmpty())
        OpenWord(window, path);
}

void ExportToWordExecute(TFrmMain& window)
{
    TMDIChild* editor = window.activeEditor();
    if (!editor)
        return;
    const QString path =
        userPrompts().chooseFile(&window, dialogs::SaveWordDialog, ProposedWordFileName(*editor));
    if (path.isEmpty())
        return;
    PromptMessageSink sink(&window);
    ExportWordFile(*editor, path, sink);
}

} // namespace

void installWordCommands(TFrmMain& window)
{
    window.setHandler(ActionId::ImportFromWord, [&window] { ImportFromWordExecute(window); });
    window.setHandler(ActionId::ExportToWord, [&window] { ExportToWordExecute(window); });
}

} // namespace velmora
