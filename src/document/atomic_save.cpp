/*
 * Replaces a group of files in two phases, staging every content before the first rename, and
 * marks an unfinished second phase with a file named after the first path. Writer and reader both
 * build that name with markerPath, so a reader has to ask about the path that stood first in the
 * save.
 */
#include "document/atomic_save.h"

#include "document/error.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

namespace velmora {
namespace {

QString markerPath(const QString& path)
{
    return path + QStringLiteral(".saving");
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw Error(QStringLiteral("%1 %2：%3").arg(what, path, reason).toStdString());
}

} // namespace

void SaveFilesAtomically(const std::vector<FileContent>& files)
{
    if (files.empty())
        return;

    // QSaveFile writes into a temporary file and renames it on commit(); all
    // are written before the first commit, so a failed write changes nothing.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const FileContent& file : files) {
        auto saveFile = std::make_unique<QSaveFile>(file.path);
        // A short write counts as a failure too. The exception destroys the pending QSaveFile
        // objects, which discards their temporary files.
        if (!saveFile->open(QIODevice::WriteOnly) || saveFile->write(file.bytes) != file.bytes.size()
            || !saveFile->flush())
            fail(QStringLiteral("无法写入文件"), file.path, saveFile->errorString());
        pending.push_back(std::move(saveFile));
    }

    const bool several = pending.size() > 1;
    QFile marker(markerPath(files.front().path));
    if (several && !marker.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入文件"), marker.fileName(), marker.errorString());
    marker.close();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // From the second file on the marker stays: with two files, a failure at i = 1 leaves the
        // first one new and the second one old.
        if (!pending[i]->commit()) {
            if (i == 0) // nothing was replaced yet
                marker.remove();
            fail(QStringLiteral("无法保存文件"), files[i].path, pending[i]->errorString());
        }
    }
    if (several)
        marker.remove();
}

bool SaveWasInterrupted(const QString& path)
{
    return QFile::exists(markerPath(path));
}

} // namespace velmora
