// "打印(&P)": fills the report template from the active editor window (or
// with the forms chosen in the active folder view) and shows it in a preview
// window beside the editor windows.

#include "app/editor/editor_window.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "app/prompts/program_settings.h"
#include "document/field_limits.h"
#include "print/print_report.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmora {

namespace {

// Fills the template afresh from the editor's form and opens the preview.
// A missing or incomplete template throws before any preview opens, and the
// main window shows the message; the form is only read.
void printForm(MainWindow& window)
{
    if (FolderWindow* folder = activeFolderView(window)) {
        folder->printForms(); // the chosen forms of a folder view
        return;
    }
    EditorWindow* editor = window.activeEditor();
    if (!editor)
        return;
    checkFieldLimits(*editor); // beyond them no page could hold the text
    report::Report report = preparePrintReport(*editor, editor->resumeVisualLineCount());
    auto* preview = new PrintPreviewWindow(std::move(report), editor->caption());
    window.addMdiChild(preview)->showMaximized();
}

PrintPreviewWindow* activePreview(const MainWindow& window)
{
    QMdiSubWindow* current = window.mdiArea()->currentSubWindow();
    return current ? qobject_cast<PrintPreviewWindow*>(current->widget()) : nullptr;
}

// "显示书签": every preview lists its forms beside its pages, or none does;
// remembered for the previews to come.
void showBookmarks(MainWindow& window, bool shown)
{
    settings::setPreviewBookmarks(shown);
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (auto* preview = qobject_cast<PrintPreviewWindow*>(sub->widget()))
            preview->setBookmarksVisible(shown);
}

} // namespace

void installPrintCommands(MainWindow& window)
{
    window.setHandler(
        ActionId::PrintAction, [&window] { printForm(window); },
        [&window] { return window.activeEditor() || activeFolderView(window); });
    QAction* bookmarks = window.action(ActionId::BookmarkAction);
    bookmarks->setChecked(settings::previewBookmarks());
    window.setHandler(
        ActionId::BookmarkAction, [&window, bookmarks] { showBookmarks(window, bookmarks->isChecked()); },
        [&window] { return activePreview(window) != nullptr; });
}

} // namespace velmora
