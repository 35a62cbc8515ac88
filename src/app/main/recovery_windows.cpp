// The main window's part in recovery: every editor window keeps its unsaved
// changes in the program's recovery store, the entries that programs gone
// without quitting left are offered once at start, and a form opened while
// an entry of it is left asks which of the two to show.

#include "app/editor/disk_change_bar.h"
#include "app/editor/editor_window.h"
#include "app/editor/form_recovery.h"
#include "app/main/main_window.h"
#include "app/prompts/recovery_prompts.h"
#include "app/prompts/user_prompts.h"
#include "document/form_document.h"
#include "files/file_system.h"
#include "recovery/recovery_autosave.h"

namespace velmora {

void MainWindow::watchEditorWindow(EditorWindow* editor)
{
    new DiskChangeBar(editor);
    if (recovery_)
        attachRecoveryAutosave(editor, *recovery_);
}

EditorWindow* MainWindow::openRecovered(const RecoveryEntryInfo& entry)
{
    EditorWindow* editor = createEditorWindow();
    try {
        velmora::openRecoveryEntry(editor, entry.folder);
    } catch (...) {
        delete editor->parentWidget(); // its sub-window, gone without asking to save
        throw;
    }
    // Taken over only now that the window holds it: never is the entry gone
    // while its changes are nowhere else.
    if (editor->document()->isModified())
        recoveryAutosaveOf(editor)->continueEntry(recovery_->store().adopt(entry));
    else
        recovery_->store().discard(entry); // the file holds it all by now
    return editor;
}

void MainWindow::offerLeftRecoveryEntries()
{
    if (!recovery_)
        return;
    RecoveryStore& store = recovery_->store();
    tellOfDamagedEntries(this, store.damagedEntries());
    const std::vector<RecoveryEntryInfo> entries = store.leftEntries();
    if (entries.empty())
        return;
    switch (askAboutLeftEntries(this, entries)) {
    case RecoveryChoice::Recover:
        for (const RecoveryEntryInfo& entry : entries)
            runGuarded(this, [&] { openRecovered(entry); });
        break;
    case RecoveryChoice::Discard:
        for (const RecoveryEntryInfo& entry : entries)
            store.discard(entry);
        break;
    case RecoveryChoice::Later:
        break;
    }
}

EditorWindow* MainWindow::openLeftEntryOf(const QString& path)
{
    if (!recovery_)
        return nullptr;
    const FileStatus file = fileStatus(path);
    for (const RecoveryEntryInfo& entry : recovery_->store().leftEntries()) {
        const bool same = entry.formPath == path || file.sameFileAs(fileStatus(entry.formPath));
        if (same && showRecoveredContent(this, entry))
            return openRecovered(entry);
        if (same)
            return nullptr;
    }
    return nullptr;
}

} // namespace velmora
