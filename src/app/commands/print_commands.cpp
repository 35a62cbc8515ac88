// "打印(&P)": fills the report template from the active editor window (or
// with the forms chosen in the active folder view) and shows it in a preview
// window beside the editor windows.

#include "app/editor/editor_window.h"
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"
#include "app/preview/print_preview_window.h"
#include "app/prompts/user_prompts.h"
#include "document/field_limits.h"
#include "document/form_document.h"
#include "document/unstored_fields.h"
#include "print/print_report.h"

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
    const FormDocument& form = *editor->document();
    checkFieldLimits(form); // beyond them no page could hold the text
    report::Report report = preparePrintReport(form, editor->resumeVisualLineCount());
    auto* preview = new PrintPreviewWindow(std::move(report), form.caption());
    window.addMdiChild(preview)->showMaximized();
    showStatusNote(&window, unstoredFieldsNote(unstoredControlsWithText(form), QStringLiteral("，也不打印")));
}

} // namespace

void installPrintCommands(MainWindow& window)
{
    window.setHandler(ActionId::PrintAction, [&window] { printForm(window); });
}

} // namespace velmora
