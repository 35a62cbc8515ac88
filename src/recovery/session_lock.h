#pragma once

#include <QString>

#include <memory>

namespace velmora {

/// An exclusive lock on a lock file that the system gives back when the
/// process holding it ends, however it ends (flock where there is one): a
/// lock is never judged by a process id that the system may have given to
/// another program since. Not inherited by child processes.
class SessionLock {
public:
    /// Takes the lock of `path`, making the file when it is missing; false
    /// when another holder has it or the file cannot be made.
    bool tryLock(const QString& path);
    /// Gives the lock back; the file stays.
    void unlock();
    bool locked() const { return holder_ != nullptr; }

    SessionLock();
    ~SessionLock();
    SessionLock(SessionLock&&) noexcept;
    SessionLock& operator=(SessionLock&&) noexcept;

private:
    struct Holder;
    std::unique_ptr<Holder> holder_;
};

} // namespace velmora
