#include "files/temporary_leftovers.h"

#include "files/file_path.h"
#include "files/file_system.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// A folder or file of ours without its lock yet was cut off as it was made,
// or is being made right now.
constexpr std::time_t kLocklessSeconds = 60;
// The conversions of earlier versions ended after two minutes at most.
constexpr std::time_t kOldConversionSeconds = 600;

QString fromNative(const QByteArray& bytes)
{
    return pathFromNative(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool olderThan(const struct stat& info, std::time_t seconds)
{
    return std::time(nullptr) - info.st_mtime > seconds;
}

bool ours(const struct stat& info)
{
    return info.st_uid == ::getuid();
}

// `name` is `prefix` and six letters or digits, as mkstemp and Qt's
// temporary files make them.
bool temporaryName(const QByteArray& name, std::string_view prefix)
{
    constexpr qsizetype kRandomLetters = 6;
    if (!name.startsWith(QByteArrayView(prefix.data(), qsizetype(prefix.size()))) ||
        name.size() != qsizetype(prefix.size()) + kRandomLetters)
        return false;
    return std::all_of(name.end() - kRandomLetters, name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Whether the lock of `file` is free: its process would hold it.
bool lockIsFree(const QByteArray& file)
{
    const FileDescriptor lock(::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return lock.valid() && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0;
}

// A young folder is never judged: its lock file is made a moment before it
// is locked, and its maker may be between the two.
bool abandonedWorkFolder(const QByteArray& folder, const struct stat& info)
{
    if (!olderThan(info, kLocklessSeconds))
        return false;
    const QByteArray lock = folder + "/.lock";
    struct stat lockInfo {};
    if (::lstat(lock.constData(), &lockInfo) != 0)
        return errno == ENOENT;
    return S_ISREG(lockInfo.st_mode) && lockIsFree(lock);
}

// A conversion folder of an earlier version holds its three folders and
// the copy of the document, and nothing else; none of them has changed for
// longer than a conversion ran.
bool abandonedOldConversion(const QByteArray& folder, const struct stat& info)
{
    if (!olderThan(info, kOldConversionSeconds))
        return false;
    int subfolders = 0;
    bool onlyOurs = true;
    for (const QString& entry : folderEntries(fromNative(folder))) {
        const QByteArray name = nativePath(entry);
        struct stat inner {};
        if (::lstat((folder + '/' + name).constData(), &inner) != 0)
            return false;
        if (name == "profile" || name == "out" || name == "tmp") {
            onlyOurs = onlyOurs && S_ISDIR(inner.st_mode) && olderThan(inner, kOldConversionSeconds);
            ++subfolders;
        } else {
            onlyOurs = onlyOurs && name.startsWith("source.") && S_ISREG(inner.st_mode);
        }
    }
    return onlyOurs && subfolders == 3;
}

// Whether a process of ours has the file open, as the roster of an earlier
// version had its scratch file open until its end.
bool heldOpen(const struct stat& file)
{
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return true; // cannot tell
    bool held = false;
    while (const dirent* process = ::readdir(processes)) {
        if (held || process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        const QByteArray descriptors = QByteArray("/proc/") + process->d_name + "/fd";
        DIR* open = ::opendir(descriptors.constData());
        if (!open)
            continue;
        while (const dirent* descriptor = ::readdir(open)) {
            struct stat target {};
            if (descriptor->d_name[0] != '.' &&
                ::stat((descriptors + '/' + descriptor->d_name).constData(), &target) == 0 &&
                target.st_dev == file.st_dev && target.st_ino == file.st_ino) {
                held = true;
                break;
            }
        }
        ::closedir(open);
    }
    ::closedir(processes);
    return held;
}

// A workbook (a zip archive) or nothing yet.
bool holdsWorkbook(const QByteArray& file, const struct stat& info)
{
    if (info.st_size == 0)
        return true;
    const FileDescriptor read(::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    std::array<char, 4> head{};
    return read.valid() && ::read(read.get(), head.data(), head.size()) == 4 &&
           std::string_view(head.data(), head.size()) == std::string_view("PK\3\4", 4);
}

bool abandonedOldScratch(const QByteArray& file, const struct stat& info)
{
    return info.st_nlink == 1 && holdsWorkbook(file, info) && !heldOpen(info);
}

} // namespace

void removeTemporaryLeftovers()
{
    const QByteArray temporary = nativePath(QDir::tempPath());
    DIR* entries = ::opendir(temporary.constData());
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith("velmora-") && !name.startsWith("Velmora"))
            continue;
        const QByteArray path = temporary + '/' + name;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !ours(info))
            continue;
        bool abandoned = false;
        if (S_ISDIR(info.st_mode)) {
            if (name.startsWith("velmora-libreoffice-"))
                abandoned = abandonedWorkFolder(path, info);
            else if (temporaryName(name, "velmora-cli-") || temporaryName(name, "Velmora-"))
                abandoned = abandonedOldConversion(path, info);
        } else if (S_ISREG(info.st_mode)) {
            if (temporaryName(name, "velmora-scratch-"))
                abandoned = olderThan(info, kLocklessSeconds) && lockIsFree(path);
            else if (temporaryName(name, "velmora-cli.") || temporaryName(name, "Velmora."))
                abandoned = abandonedOldScratch(path, info);
        }
        if (abandoned)
            removeTree(fromNative(path));
    }
    ::closedir(entries);
}

} // namespace velmora
