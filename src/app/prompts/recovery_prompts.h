#pragma once

#include "recovery/recovery_store.h"

#include <vector>

class QWidget;

namespace velmora {

/// What to do with the entries that programs gone without quitting left.
enum class RecoveryChoice {
    Recover, ///< "恢复": each as a changed window of its form
    Discard, ///< "放弃", confirmed: they are removed
    Later,   ///< "以后再说": they are offered again at the next start
};

/// The one question at start: the entries listed by form, folder and time of
/// the last change, with "恢复", "放弃" and "以后再说". "放弃" asks once
/// more; not confirmed, it counts as "以后再说".
RecoveryChoice askAboutLeftEntries(QWidget* parent, const std::vector<RecoveryEntryInfo>& entries);

/// A form opened while an entry of it is left: true to show what the entry
/// holds, false for the file's content (the entry then waits for the next
/// start).
bool showRecoveredContent(QWidget* parent, const RecoveryEntryInfo& entry);

/// Tells of the entries that could not be read and were set aside.
void tellOfDamagedEntries(QWidget* parent, const std::vector<DamagedRecoveryEntry>& entries);

/// A recovery entry that could not be written.
void tellOfFailedRecoveryWrite(QWidget* parent, const QString& reason);

} // namespace velmora
