// "打印(&P)": fills the report template with the forms of the active window
// (the editor window's form, or the forms chosen in the folder view) and
// shows it in a preview window beside the editor windows.

#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "app/shared/forms_view.h"

#include <QMdiSubWindow>

namespace velmora {

void installPrintCommands(MainWindow& window)
{
    // A missing or incomplete template throws before any preview opens, and
    // the main window shows the message; the forms are only read.
    window.setHandler(ActionId::PrintAction, [&window] {
        FormsView* view = window.activeFormsView();
        if (!view)
            return;
        std::optional<report::Report> report = view->preparePrint();
        if (!report)
            return;
        auto* preview = new PrintPreviewWindow(std::move(*report), view->printCaption());
        window.addMdiChild(preview)->showMaximized();
    });
}

} // namespace velmora
