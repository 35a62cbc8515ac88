#pragma once

#include "document/form.h"
#include "document/memory_form.h"

#include <QDateTime>
#include <QString>

namespace velmora {

/// A form as it stood at a moment, taken from its window for a recovery
/// entry: its texts, its photo and its state (edit mode, file name).
struct RecoverySnapshot {
    MemoryForm form;
    QDateTime changedAt; ///< the last change that the snapshot holds
};

/// A copy of the form's texts, photo and state, to be written elsewhere
/// while the form goes on changing.
RecoverySnapshot takeRecoverySnapshot(const Form& form, const QDateTime& changedAt);

/// What a recovery entry says of itself.
struct RecoveryEntryInfo {
    QString folder; ///< the entry's own folder
    EditMode editMode = EditMode::Add;
    QString formPath;     ///< the form's own file; empty for a form never saved
    QDateTime changedAt;  ///< the last change the entry holds
    qint64 processId = 0; ///< the program that wrote it
};

/// Writes `snapshot` as the entry's next state. The entry is an LRM record
/// (a file any reader of forms opens) with its photo file when the photo is
/// not the one of the form's own photo file, and a small metadata file
/// beside them: the form's path, the time, the process id, and the exact
/// texts of the controls that the record does not give back as they are
/// (spaces and points the reader drops, separators the writer replaces,
/// texts beyond a field's limit). Each state's record and photo get names
/// of their own and the metadata, renamed into place last, names the
/// state, so a write cut off at any point leaves the former state whole.
/// Nothing is written beside the form. Throws velmora::WriteError.
void writeRecoveryEntry(const QString& folder, const RecoverySnapshot& snapshot, qint64 processId);

/// Whether the folder holds a state at all: a first write cut off before
/// its metadata leaves none.
bool recoveryEntryHasState(const QString& folder);

/// Reads the entry's metadata. Throws velmora::DamagedFileError.
RecoveryEntryInfo readRecoveryEntryInfo(const QString& folder);

/// Fills `form` with the state the entry holds: texts, photo, edit mode and
/// file name. Throws velmora::DamagedFileError.
void loadRecoveryEntry(const QString& folder, Form& form);

} // namespace velmora
