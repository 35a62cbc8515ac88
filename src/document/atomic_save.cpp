#include "document/atomic_save.h"

#include "document/error.h"

#include <QSaveFile>

#include <memory>

namespace velmora {

void SaveFilesAtomically(const std::vector<FileContent>& files)
{
    // QSaveFile writes into a temporary file and renames it on commit(); all
    // are written before the first commit, so a failed write changes nothing.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const FileContent& file : files) {
        auto saveFile = std::make_unique<QSaveFile>(file.path);
        if (!saveFile->open(QIODevice::WriteOnly) || saveFile->write(file.bytes) != file.bytes.size()
            || !saveFile->flush())
            throw Error(QStringLiteral("无法写入文件 %1：%2").arg(file.path, saveFile->errorString()).toStdString());
        pending.push_back(std::move(saveFile));
    }
    for (auto& saveFile : pending)
        if (!saveFile->commit())
            throw Error(QStringLiteral("无法保存文件 %1：%2")
                            .arg(saveFile->fileName(), saveFile->errorString())
                            .toStdString());
}

} // namespace velmora
