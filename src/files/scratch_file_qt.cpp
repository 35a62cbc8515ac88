/*
 * Keeps the scratch bytes in a QTemporaryFile, which creates the file in open() and deletes it
 * when Parts goes. Appends pass through its buffer, so copyTo() flushes before it reads the file
 * by name through a second handle, leaving the append position where it was.
 */
#include "files/scratch_file.h"

#include "base/error.h"

#include <QTemporaryFile>

namespace velmora {

struct ScratchFile::Parts {
    mutable QTemporaryFile file;
};

ScratchFile::ScratchFile() : parts_(new Parts)
{
    if (!parts_->file.open())
        throw WriteError(
            QStringLiteral("无法创建临时文件：%1").arg(parts_->file.errorString()).toStdString());
}

ScratchFile::~ScratchFile() = default;

QString ScratchFile::path() const
{
    return parts_->file.fileName();
}

void ScratchFile::append(std::string_view bytes)
{
    if (parts_->file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw WriteError(
            QStringLiteral("无法写入临时文件：%1").arg(parts_->file.errorString()).toStdString());
}

void ScratchFile::copyTo(QIODevice& out) const
{
    if (!parts_->file.flush())
        throw WriteError(
            QStringLiteral("无法写入临时文件：%1").arg(parts_->file.errorString()).toStdString());
    QFile reading(parts_->file.fileName());
    if (!reading.open(QIODevice::ReadOnly))
        throw WriteError(QStringLiteral("无法读取临时文件：%1").arg(reading.errorString()).toStdString());
    while (!reading.atEnd()) {
        const QByteArray piece = reading.read(1 << 20);
        // Not at the end, yet nothing came: a read error, which would otherwise loop forever. A
        // file of 2.5 MiB comes in three pieces.
        if (piece.isEmpty())
            throw WriteError(QStringLiteral("无法读取临时文件：%1").arg(reading.errorString()).toStdString());
        out.write(piece);
    }
}

} // namespace velmora
