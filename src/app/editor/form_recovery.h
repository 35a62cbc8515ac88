#pragma once

#include <QString>

namespace velmora {

class EditorWindow;
class RecoveryAutosave;
class RecoveryService;

/// Keeps the window's unsaved changes in a recovery entry of `service` as
/// its form changes; a write that fails is told once per window.
RecoveryAutosave* attachRecoveryAutosave(EditorWindow* editor, RecoveryService& service);

/// The window's autosave, or nullptr.
RecoveryAutosave* recoveryAutosaveOf(const EditorWindow* editor);

/// Starts the window with what a recovery entry holds: the form's file as
/// it stands, with the entry's texts and photo as changes over it (undo goes
/// back to the file, and the file is not touched until the user saves), or
/// a blank form for one never saved or whose file is gone. Throws
/// velmora::DamagedFileError when the entry cannot be read.
void openRecoveryEntry(EditorWindow* editor, const QString& entryFolder);

} // namespace velmora
