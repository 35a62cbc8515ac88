/*
 * Makes a uniquely named folder in the temporary folder and holds an exclusive lock on a file
 * inside it until destruction. Leftovers of killed runs are removed first.
 */
#include "files/work_folder.h"

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"
#include "files/temporary_leftovers.h"

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr char kLockName[] = "/.lock";

QString fromNative(const QByteArray& bytes)
{
    return pathFromNative(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

struct WorkFolder::Parts {
    QByteArray path;
    FileDescriptor lock;
};

WorkFolder::WorkFolder(const QString& kind) : parts_(new Parts)
{
    removeTemporaryLeftovers();
    const QByteArray temporary = nativePath(QDir::tempPath());
    QByteArray path = temporary + '/' + nativePath(kind) + "-XXXXXX";
    // mkdtemp replaces the six X in place, so `path` holds the real name only from here on.
    if (!::mkdtemp(path.data()))
        throw WriteError(QStringLiteral("无法创建临时文件夹：%1").arg(systemErrorText(errno)).toStdString());
    parts_->path = path;
    parts_->lock =
        FileDescriptor(::open((path + kLockName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!parts_->lock.valid() || ::flock(parts_->lock.get(), LOCK_EX) != 0) {
        // Kept before the removal can change errno. The folder is removed here because a throwing
        // constructor never reaches the destructor.
        const int error = errno;
        QDir(fromNative(path)).removeRecursively();
        throw WriteError(QStringLiteral("无法创建临时文件夹：%1").arg(systemErrorText(error)).toStdString());
    }
}

WorkFolder::~WorkFolder()
{
    // Runs before parts_ is destroyed, so the lock is still held while the contents are deleted.
    QDir(fromNative(parts_->path)).removeRecursively();
}

QString WorkFolder::path() const
{
    return fromNative(parts_->path);
}

} // namespace velmora
