/*
 * Carries out file work through POSIX calls: paths become bytes through nativePath on the way in,
 * and names read from folders come back through pathFromNative. No state outlives a call; a
 * recursive listing keeps its own in a FolderWalk. Failures leave as a thrown error, an error
 * number, false or an empty result, depending on the function. Where the system's reason is passed
 * on, errno is read before another call can change it.
 */
#include "files/file_system.h"

#include "base/error.h"
#include "files/file_path.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

// Whatever makes stat fail gives Missing, not only an absent file: a link whose target is gone and
// a path through a folder that may not be entered look the same.
FileStatus fileStatus(const QString& path)
{
    struct stat info {};
    if (::stat(nativePath(path).constData(), &info) != 0)
        return {};
    FileStatus status;
    status.kind = S_ISREG(info.st_mode)   ? FileStatus::Kind::Regular
                  : S_ISDIR(info.st_mode) ? FileStatus::Kind::Folder
                                          : FileStatus::Kind::Other;
    status.device = info.st_dev;
    status.inode = info.st_ino;
    status.size = info.st_size;
    // Widened to 64 bits before the multiplication; 2 s and 5 ns give 2000000005.
    status.modifiedNanoseconds = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return status;
}

QString resolveSymbolicLinks(const QString& path)
{
    constexpr int kMostLinks = 40; // as the kernel's own limit (ELOOP)
    QByteArray current = nativePath(path);
    // Each round replaces `current` by the target of the link it names. A target that does not
    // exist ends the loop at the next lstat and is returned, so a dangling link still yields the
    // path it points to. A circle of links ends after 40 rounds.
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        // readlink neither terminates the text nor reports that it was cut, so a completely filled
        // buffer is taken as cut and the link is left unresolved.
        std::string target(std::size_t(PATH_MAX), '\0');
        const ssize_t length = ::readlink(current.constData(), target.data(), target.size());
        if (length <= 0 || std::size_t(length) >= target.size())
            break;
        target.resize(std::size_t(length));
        if (target.front() == '/') {
            current = QByteArray::fromStdString(target);
        } else {
            // "forms/a.lrm" leading to "../b.lrm" becomes "forms/../b.lrm". The ".." stays for the
            // kernel to resolve, since "forms" may itself be a link.
            const qsizetype slash = current.lastIndexOf('/');
            current =
                (slash < 0 ? QByteArray() : current.left(slash + 1)) + QByteArray::fromStdString(target);
        }
    }
    return pathFromNative(std::string_view(current.constData(), std::size_t(current.size())));
}

namespace {

// The folder a path finally names, without links; empty when none.
QByteArray realFolder(const QByteArray& path)
{
    // With a null buffer realpath allocates the result, which must go back through free; on
    // failure it is null, which free accepts.
    char* real = ::realpath(path.constData(), nullptr);
    const QByteArray folder = real ? QByteArray(real) : QByteArray();
    std::free(real);
    return folder;
}

// The state of one recursive listing. `root` and `seen` must be filled before list() is first
// called, as both decide which subfolders it enters.
struct FolderWalk {
    QStringView suffix;
    bool recursive;
    QByteArray root;                        // the folder given, without links
    std::set<std::pair<dev_t, ino_t>> seen; // folders already listed
    QStringList files;

    // A subfolder that a link leads to is walked only when it lies inside
    // the folder given: a link to ../.. must not bring in other forms.
    bool inside(const QByteArray& path) const
    {
        struct stat link {};
        if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return true;
        const QByteArray real = realFolder(path);
        // The added slash keeps "/a/forms2" from counting as inside "/a/forms". The root folder
        // needs its own case, because "//" would begin no real path.
        return !real.isEmpty() && (root == "/" || real.startsWith(root + '/'));
    }

    // The suffix is ASCII (".lrm"), so its bytes can be matched before
    // the name is decoded.
    bool hasSuffix(std::string_view name) const
    {
        // Keeps the start given to substr from wrapping below zero for a name shorter than the
        // suffix.
        if (name.size() < std::size_t(suffix.size()))
            return false;
        const std::string_view end = name.substr(name.size() - std::size_t(suffix.size()));
        // uchar keeps a byte from 0x80 up from being sign-extended into another character.
        for (std::size_t i = 0; i < end.size(); ++i)
            if (QChar::toLower(char16_t(uchar(end[i]))) != QChar::toLower(suffix[qsizetype(i)].unicode()))
                return false;
        return true;
    }

    // `folder` is the path to open, `relative` the prefix of the results, empty or ending in a
    // slash. A subfolder that cannot be opened is passed over without an error.
    void list(const QByteArray& folder, const QString& relative)
    {
        DIR* entries = ::opendir(folder.isEmpty() ? "." : folder.constData());
        if (!entries)
            return;
        while (const dirent* entry = ::readdir(entries)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            // The entry's type as the folder gives it spares a stat of
            // each of thousands of forms and photos; links, and file
            // systems that give no type, are asked.
            const bool named = hasSuffix(name);
            // Links and entries of unknown type pass both tests and are settled by the stat below.
            if ((entry->d_type == DT_REG && !named) || (entry->d_type == DT_DIR && !recursive))
                continue;
            // One text a name, not two: a folder holds thousands.
            const QString shown = relative.isEmpty() ? pathFromNative(name) : relative + pathFromNative(name);
            if (entry->d_type == DT_REG) {
                files.append(shown);
                continue;
            }
            const QByteArray path = folder + '/' + QByteArray(name.data(), qsizetype(name.size()));
            struct stat info {};
            if (::stat(path.constData(), &info) != 0)
                continue;
            // stat follows links, so a link to a file counts as a file. The insertion into `seen`
            // comes last, so only a folder about to be walked is recorded; a folder reachable by
            // two ways appears under whichever comes first.
            if (S_ISREG(info.st_mode) && named)
                files.append(shown);
            else if (S_ISDIR(info.st_mode) && recursive && inside(path) &&
                     seen.insert({info.st_dev, info.st_ino}).second)
                list(path, shown + u'/');
        }
        ::closedir(entries);
    }
};

} // namespace

void checkFolderReadable(const QString& folder)
{
    const QByteArray native = nativePath(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        ::access(native.constData(), R_OK) != 0)
        throw Error(QStringLiteral("无法读取文件夹 %1").arg(displayPath(folder)).toStdString());
}

QStringList listFolderFiles(const QString& folder, QStringView suffix, bool recursive)
{
    checkFolderReadable(folder);
    const QByteArray native = nativePath(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        throw Error(QStringLiteral("无法读取文件夹 %1").arg(displayPath(folder)).toStdString());
    // The starting folder is already in `seen`, so the walk cannot enter it a second time.
    FolderWalk walk{suffix, recursive, realFolder(native), {{info.st_dev, info.st_ino}}, {}};
    walk.list(native, QString());
    return walk.files;
}

void createFolders(const QString& path, FolderAccess access)
{
    const mode_t mode = access == FolderAccess::OwnerOnly ? 0700 : 0777;
    const QByteArray native = nativePath(path);
    // Tries each prefix that ends before a slash or at the end: "/a/b" gives "/a", then "/a/b".
    // Starting at 1 skips the empty prefix before a leading slash. Folders that already exist keep
    // their mode.
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native[end] != '/')
            continue;
        const QByteArray folder = native.left(end);
        struct stat info {};
        if (::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        // A file of that name is no folder (EEXIST from mkdir).
        const int error = ::mkdir(folder.constData(), mode) == 0 ? 0 : errno == EEXIST ? ENOTDIR : errno;
        if (error != 0)
            throw WriteError(QStringLiteral("无法创建文件夹 %1：%2")
                                 .arg(displayPath(path), systemErrorText(error))
                                 .toStdString());
    }
}

void trialWrite(const QString& path, qint64 bytes)
{
    const QByteArray native = nativePath(path);
    const qsizetype slash = native.lastIndexOf('/');
    // "x" gives ".", "/x" gives "/" and "/a/x" gives "/a".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    createFolders(pathFromNative(std::string_view(folder.constData(), std::size_t(folder.size()))));
    const auto fail = [&](int error) {
        throw WriteError(QStringLiteral("无法写入文件 %1：%2")
                             .arg(displayPath(path), systemErrorText(error))
                             .toStdString());
    };
    FileDescriptor file;
#ifdef O_TMPFILE
    // O_TMPFILE makes a file without a name, so nothing is left behind even if the program dies.
    // Not every file system supports it; the named file below then takes over and is unlinked
    // while still open, its space being freed on close.
    file = FileDescriptor(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
#endif
    if (!file.valid()) {
        QByteArray name = folder + "/.trial-XXXXXX";
        file = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
        if (!file.valid())
            fail(errno);
        ::unlink(name.constData());
    }
    const QByteArray zeros(64 * 1024, '\0');
    // A write may take fewer bytes than asked, so only what was written is subtracted. 100000
    // bytes go as 65536 and 34464 when each write is complete.
    for (qint64 left = bytes; left > 0;) {
        const ssize_t written =
            ::write(file.get(), zeros.constData(), std::size_t(std::min<qint64>(left, zeros.size())));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of nothing sets no errno and would repeat for ever, so it counts as a full disk.
        if (written <= 0)
            fail(written < 0 ? errno : ENOSPC);
        left -= written;
    }
    // Some file systems report a failed write only on close, and the destructor would drop that
    // result.
    if (const int error = file.close())
        fail(error);
}

QStringList pathsQtShowsAs(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter) || fileStatus(path).exists())
        return {path};
    const qsizetype slash = path.lastIndexOf(u'/');
    // The folder may carry such a name as well; of several alike, the first
    // that holds a match is taken. The root and the current folder are as
    // they are.
    const QStringList folders =
        slash <= 0 ? QStringList{path.left(slash + 1)} : pathsQtShowsAs(path.left(slash));
    const QString name = path.mid(slash + 1);
    const auto joined = [](const QString& folder, const QString& entry) {
        return folder.isEmpty() || folder.endsWith(u'/') ? folder + entry : folder + u'/' + entry;
    };
    for (const QString& folder : folders) {
        const QByteArray native = nativePath(folder);
        DIR* entries = ::opendir(native.isEmpty() ? "." : native.constData());
        if (!entries)
            continue;
        QStringList found;
        while (const dirent* entry = ::readdir(entries)) {
            const QByteArray entryName(entry->d_name);
            // Compares through the conversion that produced the U+FFFD, so an entry matches
            // exactly when Qt would show it as `name`.
            if (QFile::decodeName(entryName) == name)
                found.append(joined(folder, pathFromNative(std::string_view(entryName.constData(),
                                                                            std::size_t(entryName.size())))));
        }
        ::closedir(entries);
        if (!found.isEmpty()) {
            // readdir has no fixed order; sorting makes the result repeatable.
            found.sort();
            return found;
        }
    }
    // `folders` is never empty, since every return of this function holds at least one path.
    return {joined(folders.constFirst(), name)};
}

QStringList folderEntries(const QString& folder)
{
    QStringList names;
    DIR* entries = ::opendir(nativePath(folder).constData());
    if (!entries)
        return names;
    // The names are gathered before the caller acts on them, so removeTree does not delete from a
    // folder still being read.
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.append(pathFromNative(name));
    }
    ::closedir(entries);
    return names;
}

int renamePath(const QString& from, const QString& to)
{
    // errno is read before the temporary byte arrays are freed at the end of the statement.
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 0 : errno;
}

bool removeTree(const QString& path)
{
    const QByteArray native = nativePath(path);
    struct stat info {};
    // lstat looks at a link itself, so a link to a folder goes to unlink and the folder's content
    // stays.
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(native.constData()) == 0 || errno == ENOENT;
    bool removed = true;
    for (const QString& name : folderEntries(path))
        removed = removeTree(path + u'/' + name) && removed;
    return (::rmdir(native.constData()) == 0 || errno == ENOENT) && removed;
}

int FileDescriptor::close()
{
    if (fd_ < 0)
        return 0;
    // The member is cleared before the result is known, so a later close() or the destructor
    // cannot close a number the system may have given to another file.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
}

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace velmora
