#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

/// The whole content of a file of at most a given size, or why not.
struct CappedRead {
    enum class Status { Ok, CannotOpen, TooLarge, ReadError };
    Status status = Status::Ok;
    QByteArray bytes;    ///< the content when status is Ok
    QString errorString; ///< the system's reason for CannotOpen and ReadError

    bool ok() const { return status == Status::Ok; }
};

/// Reads a file whole, refusing one larger than `maxBytes` before reading
/// it. Reads in pieces, so memory follows the file's real size. Anything but
/// a regular file (a folder, a FIFO, a device) is refused at once as
/// CannotOpen; `path` keeps its bytes (file_path.h).
CappedRead readFileCapped(const QString& path, qint64 maxBytes);

} // namespace velmora
