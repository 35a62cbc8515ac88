#pragma once

#include "recovery/recovery_entry.h"
#include "recovery/session_lock.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora {

/// The folder of the recovery entries: $XDG_STATE_HOME/velmora/recovery
/// (~/.local/state/velmora/recovery without it); on Windows the user's
/// local application data folder.
QString recoveryFolder();

/// An entry that could not be read, set aside into the store's "damaged"
/// folder, and why.
struct DamagedRecoveryEntry {
    QString folder; ///< where it lies now
    QString reason;
};

/// The recovery entries of the running program, and the ones that programs
/// which ended without quitting (killed, crashed, the power cut) left.
///
/// Each running program has a session folder whose lock file beside it is
/// locked (SessionLock) for the program's life; a session whose lock can be
/// taken belongs to a program that is gone. The store takes those locks when
/// it starts and holds them while it exists: the entries it found then are
/// the ones it offers, so two running programs never take each other's
/// entries, and those of a program that dies meanwhile are offered at the
/// next start.
class RecoveryStore {
public:
    /// Opens the store in `root`, made when missing. Throws
    /// velmora::WriteError when it cannot be made or locked. Damaged entries
    /// are set aside, never thrown.
    explicit RecoveryStore(const QString& root = recoveryFolder());
    /// Removes this program's session with its entries: a program that
    /// quits leaves none.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    /// The folder of a new entry of this program, written by write().
    QString newEntry();
    /// Writes the entry's next state; from any thread, and one entry's
    /// writes and its removal run one after the other. An entry removed is
    /// not written again. Throws velmora::WriteError.
    void write(const QString& entry, const RecoverySnapshot& snapshot);
    /// Removes an entry of this program, after a write that runs meanwhile.
    void remove(const QString& entry);

    /// The entries left by programs that were gone when this one started,
    /// oldest change first, without the ones adopted or discarded since.
    std::vector<RecoveryEntryInfo> leftEntries() const;
    /// The entries set aside when the store started.
    const std::vector<DamagedRecoveryEntry>& damagedEntries() const { return damaged_; }
    /// Makes a left entry one of this program's, its writes going on from
    /// the state it holds; the entry's new folder. Throws velmora::WriteError.
    QString adopt(const RecoveryEntryInfo& entry);
    /// Removes a left entry.
    void discard(const RecoveryEntryInfo& entry);

    /// This program's session folder.
    const QString& sessionFolder() const { return session_; }

private:
    struct EntryGuard {
        std::mutex mutex;
        bool removed = false;
    };
    struct LeftSession {
        QString folder;
        SessionLock lock;
    };

    void startSession();
    void collectLeftSessions();
    void collectLeftEntries(const QString& session);
    void setAside(const QString& entry, const QString& reason);
    std::shared_ptr<EntryGuard> guardOf(const QString& entry);

    QString root_;
    QString session_;
    SessionLock sessionLock_;
    std::vector<LeftSession> leftSessions_;
    std::vector<RecoveryEntryInfo> left_;
    std::vector<DamagedRecoveryEntry> damaged_;
    std::atomic<int> entries_ = 0;
    mutable std::mutex mutex_; // guards guards_ and left_
    std::map<QString, std::shared_ptr<EntryGuard>> guards_;
};

} // namespace velmora
