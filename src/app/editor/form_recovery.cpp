/*
 * Ties an editor window to the recovery service and brings a recovered form back into a window.
 * While the form is edited, the document's signals drive an autosave object that lives as a child
 * of the editor. Recovery goes the other way: the entry is read into a form in memory, the form's
 * own file is opened if it is there, and the recovered content is laid over it.
 */
#include "app/editor/form_recovery.h"

#include "app/editor/editor_window.h"
#include "app/prompts/recovery_prompts.h"
#include "base/error.h"
#include "document/field_table.h"
#include "document/form_document.h"
#include "files/file_system.h"
#include "recovery/recovery_autosave.h"

namespace velmora {
namespace {

bool samePhoto(const std::optional<Photo>& a, const std::optional<Photo>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Both have a photo or both have none here, so an empty `a` means two empty ones, which count
    // as equal.
    return !a || (a->kind == b->kind && a->bytes == b->bytes);
}

} // namespace

RecoveryAutosave* attachRecoveryAutosave(EditorWindow* editor, RecoveryService& service)
{
    FormDocument* document = editor->document();
    // The editor as parent owns the autosave, and recoveryAutosaveOf finds it by that parentage.
    auto* autosave = new RecoveryAutosave(service, *document, editor);
    const auto changed = [autosave, document] { autosave->formChanged(document->isModified()); };
    QObject::connect(document, &FormDocument::contentsChanged, autosave, changed);
    QObject::connect(document, &FormDocument::modifiedChanged, autosave, changed);
    QObject::connect(autosave, &RecoveryAutosave::writeFailed, editor,
                     [editor, told = false](const QString& reason) mutable {
                         // `told` lives in the connection's lambda: the first failure finds it
                         // false and is shown, later ones of the same editor stay silent.
                         if (!std::exchange(told, true))
                             tellOfFailedRecoveryWrite(editor, reason);
                     });
    return autosave;
}

RecoveryAutosave* recoveryAutosaveOf(const EditorWindow* editor)
{
    // Gives nullptr for an editor no autosave was attached to.
    return editor->findChild<RecoveryAutosave*>(QString(), Qt::FindDirectChildrenOnly);
}

void openRecoveryEntry(EditorWindow* editor, const QString& entryFolder)
{
    MemoryForm recovered;
    // Read before the editor is touched: if this throws, the window's document is as it was.
    loadRecoveryEntry(entryFolder, recovered);
    const QString formPath = recovered.state.fileName;
    const FileStatus file = fileStatus(formPath);
    try {
        // A form never saved, or one whose file is gone, starts from a blank form instead.
        editor->openDocument(file.isRegular() ? formPath : QString());
    } catch (const Error&) {
        // A file that no longer reads whole: the recovered texts stand over
        // what it gave.
    }
    FormDocument& document = *editor->document();
    for (const FieldSpec& field : textFields())
        if (document.text(field.control) != recovered.text(field.control))
            document.setText(field.control, recovered.text(field.control));
    if (!samePhoto(document.photo(), recovered.photo()))
        document.setPhoto(recovered.photo());
    // Set after openDocument, which loads or starts the document anew. The file name stays the
    // recovered one even when its file is gone and a blank form was opened.
    document.state.editMode = recovered.state.editMode;
    document.state.fileName = formPath;
    document.setCaption(formPath.isEmpty() ? QStringLiteral("新任免表") : formPath);
    document.noteStateChange();
}

} // namespace velmora
