#pragma once

#include "recovery/autosave_schedule.h"
#include "recovery/recovery_store.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <functional>

namespace velmora {

/// The program's recovery store and the one thread that writes to it, so
/// that no write ever holds up the windows.
class RecoveryService {
public:
    /// Throws velmora::WriteError when the store cannot be opened.
    explicit RecoveryService(const QString& root = recoveryFolder());
    /// Waits for the writes posted, then closes the store.
    ~RecoveryService();

    RecoveryStore& store() { return store_; }
    /// Runs `work` on the writing thread, after the work posted before it.
    void post(std::function<void()> work);
    void waitForWrites() { writers_.waitForDone(); }

private:
    RecoveryStore store_;
    QThreadPool writers_; // goes first, waiting for its work
};

/// Keeps one form's unsaved changes in a recovery entry: a short pause after
/// the typing (at the longest AutosaveSchedule::kLongestWait while it goes
/// on) a snapshot of the form is taken on this object's thread, and written
/// on the service's thread. The entry goes when the form has no unsaved
/// changes any more (saved, or undone to its saved state) and when this
/// object goes with its window.
class RecoveryAutosave : public QObject {
    Q_OBJECT

public:
    /// `form` outlives this object.
    RecoveryAutosave(RecoveryService& service, const Form& form, QObject* parent = nullptr);
    ~RecoveryAutosave() override;

    /// Goes on with an entry taken over from a program that is gone
    /// (RecoveryStore::adopt): it holds what the form holds now.
    void continueEntry(const QString& entry) { entry_ = entry; }
    /// To be called on every change of the form, and when its modified state
    /// changes: `modified` is true while it has unsaved changes.
    void formChanged(bool modified);
    /// Writes what is not written yet, without waiting for the schedule.
    void writeNow();
    /// The entry's folder, or empty while the form has none.
    const QString& entry() const { return entry_; }

signals:
    /// A write failed; the next change tries again.
    void writeFailed(const QString& message);

private:
    void removeEntry();

    RecoveryService& service_;
    const Form& form_;
    AutosaveSchedule schedule_;
    QTimer timer_;
    QDateTime lastChange_;
    QString entry_;
};

} // namespace velmora
