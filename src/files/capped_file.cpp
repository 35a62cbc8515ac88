#include "files/capped_file.h"

#include "files/file_path.h"
#include "files/file_system.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

CappedRead readFileCapped(const QString& path, qint64 maxBytes)
{
    using Status = CappedRead::Status;
    // Without O_NONBLOCK opening a FIFO waits for a writer for ever; only a
    // regular file is read at all.
    const FileDescriptor file(::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        return {Status::CannotOpen, {}, systemErrorText(errno)};
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return {Status::CannotOpen, {}, systemErrorText(errno)};
    if (S_ISDIR(info.st_mode))
        return {Status::CannotOpen, {}, systemErrorText(EISDIR)};
    if (!S_ISREG(info.st_mode))
        return {Status::CannotOpen, {}, QStringLiteral("不是普通文件（而是管道、套接字或设备）")};
    if (info.st_size > maxBytes)
        return {Status::TooLarge, {}, {}};

    // Read in pieces, so memory follows the file's real size also when it
    // grows while it is read.
    constexpr qint64 kPiece = 64 * 1024;
    CappedRead result;
    result.bytes.reserve(info.st_size);
    while (result.bytes.size() <= maxBytes) {
        const qsizetype at = result.bytes.size();
        result.bytes.resize(at + kPiece);
        const ssize_t got = ::read(file.get(), result.bytes.data() + at, kPiece);
        if (got < 0 && errno == EINTR) {
            result.bytes.resize(at);
            continue;
        }
        if (got < 0)
            return {Status::ReadError, {}, systemErrorText(errno)};
        result.bytes.resize(at + got);
        if (got == 0)
            break;
    }
    if (result.bytes.size() > maxBytes)
        return {Status::TooLarge, {}, {}};
    return result;
}

} // namespace velmora
