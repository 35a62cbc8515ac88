// The file system layer where paths are Unicode (Windows): there Qt's own
// file classes keep every name, and no byte mapping is needed. POSIX
// systems use file_system.cpp.

#include "files/file_system.h"

#include "base/error.h"
#include "files/file_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora {

FileStatus fileStatus(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    FileStatus status;
    status.kind = info.isFile()  ? FileStatus::Kind::Regular
                  : info.isDir() ? FileStatus::Kind::Folder
                                 : FileStatus::Kind::Other;
    // Without inode numbers a file is known by its canonical path, which
    // the system compares without regard to case.
    status.inode = qHash(info.canonicalFilePath().toCaseFolded());
    status.size = info.size();
    // Qt gives milliseconds, so unchangedAs cannot see a finer difference: 1234 ms becomes
    // 1234000000.
    status.modifiedNanoseconds = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    return status;
}

QString resolveSymbolicLinks(const QString& path)
{
    constexpr int kMostLinks = 40;
    QString current = path;
    // symLinkTarget gives an absolute path, so no target has to be joined to the link's folder.
    // The count ends a circle of links.
    for (int hop = 0; hop < kMostLinks && QFileInfo(current).isSymLink(); ++hop)
        current = QFileInfo(current).symLinkTarget();
    return current;
}

void checkFolderReadable(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        throw Error(QStringLiteral("无法读取文件夹 %1").arg(displayPath(folder)).toStdString());
}

QStringList listFolderFiles(const QString& folder, QStringView suffix, bool recursive)
{
    // The iterator yields nothing for an unreadable folder instead of failing, so the check has to
    // come first.
    checkFolderReadable(folder);
    const QDir dir(folder);
    QStringList files;
    // Hidden is named because Qt otherwise leaves hidden files out.
    QDirIterator it(folder, QDir::Files | QDir::Hidden,
                    recursive ? QDirIterator::Subdirectories | QDirIterator::FollowSymlinks
                              : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            files.append(dir.relativeFilePath(path));
    }
    return files;
}

void createFolders(const QString& path, FolderAccess)
{
    // mkpath also succeeds when the folder exists; it tells no reason for a failure, so the
    // message carries none.
    if (!QDir().mkpath(path))
        throw WriteError(QStringLiteral("无法创建文件夹 %1").arg(displayPath(path)).toStdString());
}

void trialWrite(const QString& path, qint64 bytes)
{
    createFolders(QFileInfo(path).path());
    // The temporary file removes itself when it goes out of scope, also when the error below is
    // thrown.
    QTemporaryFile file(QFileInfo(path).path() + QStringLiteral("/.trial-XXXXXX"));
    const QByteArray zeros(64 * 1024, '\0');
    bool written = file.open();
    // `left` may end below zero: 100000 becomes 34464, then -31072, which ends the loop.
    for (qint64 left = bytes; written && left > 0; left -= zeros.size())
        written = file.write(zeros.constData(), std::min<qint64>(left, zeros.size())) > 0;
    // QFile buffers what is written, so a full disk may show only at the flush.
    if (!written || !file.flush())
        throw WriteError(
            QStringLiteral("无法写入文件 %1：%2").arg(displayPath(path), file.errorString()).toStdString());
}

QStringList pathsQtShowsAs(const QString& path)
{
    // Unicode names lose nothing in Qt's classes, so there is nothing to match.
    return {path};
}

QStringList folderEntries(const QString& folder)
{
    // Without Hidden and System such entries would be missing from the list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

int renamePath(const QString& from, const QString& to)
{
    // QDir tells only success or failure, so EACCES stands for every cause.
    return QDir().rename(from, to) ? 0 : EACCES;
}

bool removeTree(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; the second test keeps such a link
    // from counting as already removed.
    if (!info.exists() && !info.isSymLink())
        return true;
    // isDir() follows links too, so a link to a folder must go to QFile::remove, which leaves the
    // folder's content alone.
    return info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
}

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace velmora
