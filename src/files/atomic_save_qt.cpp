// Atomic saving where paths are Unicode (Windows), on Qt's QSaveFile, which
// flushes each file to disk as it renames it, and QLockFile. POSIX systems
// use atomic_save.cpp, which flushes both files before the first rename and
// the folder after the last.

#include "files/atomic_save.h"

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>

namespace velmora {
namespace {

QString markerPath(const QString& target)
{
    return target + QStringLiteral(".saving");
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw WriteError(QStringLiteral("%1 %2：%3").arg(what, displayPath(path), reason).toStdString());
}

// The exclusive lock of one form's save; a lock left by a process that died
// is taken over.
class SaveLock {
public:
    explicit SaveLock(const QString& target) : lock_(target + QStringLiteral(".lock"))
    {
        if (!lock_.tryLock(std::chrono::duration_cast<std::chrono::milliseconds>(kSaveLockWait)))
            throw WriteError(
                QStringLiteral("表 %1 正在其他窗口或程序中保存，请稍后再试；本次没有写入任何内容")
                    .arg(displayPath(target))
                    .toStdString());
    }

private:
    QLockFile lock_;
};

} // namespace

void saveFilesAtomically(const std::vector<FileContent>& files)
{
    if (files.empty())
        return;
    const QString first = resolveSymbolicLinks(files.front().path);
    const SaveLock lock(first);

    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const FileContent& file : files) {
        auto saveFile = std::make_unique<QSaveFile>(resolveSymbolicLinks(file.path));
        if (!saveFile->open(QIODevice::WriteOnly) || saveFile->write(file.bytes) != file.bytes.size() ||
            !saveFile->flush())
            fail(QStringLiteral("无法写入文件"), file.path, saveFile->errorString());
        pending.push_back(std::move(saveFile));
    }

    // Only a save of the pair that runs to its end removes the marker of an
    // earlier save cut off between its renames.
    const bool several = pending.size() > 1;
    QFile marker(markerPath(first));
    const bool markedBefore = marker.exists();
    if (several && !marker.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入文件"), marker.fileName(), marker.errorString());
    marker.close();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i]->commit()) {
            if (i == 0 && several && !markedBefore) // nothing was replaced yet
                marker.remove();
            fail(QStringLiteral("无法保存文件"), files[i].path, pending[i]->errorString());
        }
    }
    if (several)
        marker.remove();
}

struct AtomicFileWriter::Parts {
    QString target;
    SaveLock lock{target};
    QSaveFile file{target};
};

void saveGeneratedFile(const FileContent& file)
{
    saveFilesAtomically({file});
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : parts_(new Parts{resolveSymbolicLinks(path)})
{
    if (!parts_->file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入文件"), path, parts_->file.errorString());
}

AtomicFileWriter::~AtomicFileWriter() = default;

QIODevice& AtomicFileWriter::device()
{
    return parts_->file;
}

void AtomicFileWriter::commit()
{
    if (!parts_->file.commit())
        fail(QStringLiteral("无法保存文件"), parts_->target, parts_->file.errorString());
}

// Every save is on disk when it returns: there is nothing to defer.
DeferredFlush::DeferredFlush() = default;
DeferredFlush::~DeferredFlush() = default;
void DeferredFlush::flush() {}

bool saveWasInterrupted(const QString& path)
{
    return QFile::exists(markerPath(resolveSymbolicLinks(path)));
}

} // namespace velmora
