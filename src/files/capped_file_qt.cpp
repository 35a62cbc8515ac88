// readFileCapped where paths are Unicode (Windows), on Qt's QFile. POSIX
// systems use capped_file.cpp.

#include "files/capped_file.h"

#include <QFile>
#include <QFileInfo>

namespace velmora {

CappedRead readFileCapped(const QString& path, qint64 maxBytes)
{
    using Status = CappedRead::Status;
    const QFileInfo info(path);
    // A missing path passes this test, so that open() below fails and gives the reason.
    if (info.exists() && !info.isFile())
        return {Status::CannotOpen, {}, QStringLiteral("不是普通文件")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Status::CannotOpen, {}, file.errorString()};
    if (file.size() > maxBytes)
        return {Status::TooLarge, {}, {}};

    constexpr qint64 kPiece = 64 * 1024;
    CappedRead result;
    result.bytes.reserve(file.size());
    // The limit holds for a file that grew after the size check: with maxBytes 100000, pieces of
    // 65536 bytes stop at 131072 and TooLarge follows.
    while (result.bytes.size() <= maxBytes) {
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        result.bytes += piece;
    }
    // read() gives an empty array both at the end and on failure; only error() tells the two
    // apart.
    if (file.error() != QFileDevice::NoError)
        return {Status::ReadError, {}, file.errorString()};
    if (result.bytes.size() > maxBytes)
        return {Status::TooLarge, {}, {}};
    return result;
}

} // namespace velmora
