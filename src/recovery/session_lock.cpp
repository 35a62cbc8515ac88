#include "recovery/session_lock.h"

#include "files/file_path.h"
#include "files/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace velmora {

struct SessionLock::Holder {
    FileDescriptor file;
};

SessionLock::SessionLock() = default;
SessionLock::~SessionLock() = default;
SessionLock::SessionLock(SessionLock&&) noexcept = default;
SessionLock& SessionLock::operator=(SessionLock&&) noexcept = default;

bool SessionLock::tryLock(const QString& path)
{
    unlock();
    const QByteArray native = nativePath(path);
    // O_CLOEXEC: a program started from here (LibreOffice for a .doc) must
    // not hold the lock on after this process has died.
    FileDescriptor file(::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file.valid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // A holder that removed the file as it was opened here leaves a lock of
    // a file that is no longer the one named.
    struct stat locked {
    }, named{};
    if (::fstat(file.get(), &locked) != 0 || ::stat(native.constData(), &named) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino)
        return false;
    holder_ = std::make_unique<Holder>(Holder{std::move(file)});
    return true;
}

void SessionLock::unlock()
{
    holder_.reset();
}

} // namespace velmora
