// "打印(&P)": fills the report template with the forms of the active window
// (the editor window's form, or the forms chosen in the folder view) and
// shows it in a preview window beside the editor windows.

#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "app/prompts/program_settings.h"
#include "app/shared/forms_view.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmora {

namespace {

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
    // A missing or incomplete template throws before any preview opens, and
    // the main window shows the message; the forms are only read.
    window.setHandler(
        ActionId::PrintAction,
        [&window] {
            FormsView* view = window.activeFormsView();
            if (!view)
                return;
            std::optional<report::Report> report = view->preparePrint();
            if (!report)
                return;
            auto* preview = new PrintPreviewWindow(std::move(*report), view->printCaption());
            window.addMdiChild(preview)->showMaximized();
        },
        [&window] { return window.activeFormsView() != nullptr; });
    QAction* bookmarks = window.action(ActionId::BookmarkAction);
    bookmarks->setChecked(settings::previewBookmarks());
    window.setHandler(
        ActionId::BookmarkAction, [&window, bookmarks] { showBookmarks(window, bookmarks->isChecked()); },
        [&window] { return activePreview(window) != nullptr; });
}

} // namespace velmora
