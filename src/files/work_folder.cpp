#include "files/work_folder.h"

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QDir>

#include <cerrno>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr char kLockName[] = "/.lock";
// A folder of ours without its lock was cut off as it was made.
constexpr std::time_t kLocklessSeconds = 60;

QString fromNative(const QByteArray& bytes)
{
    return pathFromNative(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool abandoned(const QByteArray& folder, const struct stat& info)
{
    const FileDescriptor lock(::open((folder + kLockName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock.valid())
        return errno == ENOENT && std::time(nullptr) - info.st_mtime > kLocklessSeconds;
    return ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0; // its process would hold it
}

// Removes the folders of `kind` whose process is gone.
void removeAbandoned(const QByteArray& temporary, const QByteArray& kind)
{
    DIR* entries = ::opendir(temporary.constData());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(kind + '-'))
            continue;
        const QByteArray folder = temporary + '/' + name;
        struct stat info {};
        if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
            continue;
        if (abandoned(folder, info))
            QDir(fromNative(folder)).removeRecursively();
    }
    ::closedir(entries);
}

} // namespace

struct WorkFolder::Parts {
    QByteArray path;
    FileDescriptor lock;
};

WorkFolder::WorkFolder(const QString& kind) : parts_(new Parts)
{
    const QByteArray temporary = nativePath(QDir::tempPath());
    removeAbandoned(temporary, nativePath(kind));
    QByteArray path = temporary + '/' + nativePath(kind) + "-XXXXXX";
    if (!::mkdtemp(path.data()))
        throw WriteError(QStringLiteral("无法创建临时文件夹：%1").arg(systemErrorText(errno)).toStdString());
    parts_->path = path;
    parts_->lock =
        FileDescriptor(::open((path + kLockName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!parts_->lock.valid() || ::flock(parts_->lock.get(), LOCK_EX) != 0) {
        const int error = errno;
        QDir(fromNative(path)).removeRecursively();
        throw WriteError(QStringLiteral("无法创建临时文件夹：%1").arg(systemErrorText(error)).toStdString());
    }
}

WorkFolder::~WorkFolder()
{
    QDir(fromNative(parts_->path)).removeRecursively();
}

QString WorkFolder::path() const
{
    return fromNative(parts_->path);
}

} // namespace velmora
