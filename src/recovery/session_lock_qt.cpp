// The session lock where there is no flock (Windows): QLockFile, which
// takes over a lock whose process is gone.

#include "recovery/session_lock.h"

#include <QLockFile>

namespace velmora {

struct SessionLock::Holder {
    explicit Holder(const QString& path) : file(path) {}
    QLockFile file;
};

SessionLock::SessionLock() = default;
SessionLock::~SessionLock() = default;
SessionLock::SessionLock(SessionLock&&) noexcept = default;
SessionLock& SessionLock::operator=(SessionLock&&) noexcept = default;

bool SessionLock::tryLock(const QString& path)
{
    unlock();
    auto holder = std::make_unique<Holder>(path);
    holder->file.setStaleLockTime(0);
    if (!holder->file.tryLock(0))
        return false;
    holder_ = std::move(holder);
    return true;
}

void SessionLock::unlock()
{
    holder_.reset();
}

} // namespace velmora
