/*
 * Keeps bytes in a temporary file behind one descriptor, which append() writes to and copyTo()
 * reads from. The constructor first clears what killed runs left, then tries a file without a name
 * and falls back to a named, locked one. An empty name in Parts marks the first case; path() and
 * the destructor both branch on it.
 */
#include "files/scratch_file.h"

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"
#include "files/temporary_leftovers.h"

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmora {

namespace {

[[noreturn]] void fail(int errorNumber)
{
    throw WriteError(QStringLiteral("无法创建临时文件：%1").arg(systemErrorText(errorNumber)).toStdString());
}

} // namespace

struct ScratchFile::Parts {
    FileDescriptor file;
    QByteArray name; // the unique name where the file has one
};

ScratchFile::ScratchFile() : parts_(new Parts)
{
    removeTemporaryLeftovers();
    const QByteArray folder = nativePath(QDir::tempPath());
#ifdef O_TMPFILE
    // A nameless file can be reached only through /proc/self/fd, so this needs /proc. If the open
    // fails, the descriptor stays invalid and the named file is tried.
    if (::access("/proc/self/fd", X_OK) == 0)
        parts_->file = FileDescriptor(::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
#endif
    if (!parts_->file.valid()) {
        QByteArray name = folder + "/velmora-scratch-XXXXXX";
        parts_->file = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
        if (!parts_->file.valid())
            fail(errno);
        parts_->name = name;
        // Held while the file is in use, so that the file of a process
        // that was killed is known (temporary_leftovers.h).
        if (::flock(parts_->file.get(), LOCK_EX) != 0) {
            // Saved first, as unlink may change errno. The destructor does not run when the
            // constructor throws, so the file is removed here.
            const int error = errno;
            ::unlink(name.constData());
            fail(error);
        }
    }
}

ScratchFile::~ScratchFile()
{
    if (!parts_->name.isEmpty())
        ::unlink(parts_->name.constData());
}

QString ScratchFile::path() const
{
    const QByteArray name =
        parts_->name.isEmpty() ? "/proc/self/fd/" + QByteArray::number(parts_->file.get()) : parts_->name;
    return pathFromNative(std::string_view(name.constData(), std::size_t(name.size())));
}

void ScratchFile::append(std::string_view bytes)
{
    // One write may take only part: if 4 of 10 bytes go out, the next round sends the other 6.
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(parts_->file.get(), bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            throw WriteError(
                QStringLiteral("无法写入临时文件：%1").arg(systemErrorText(errno)).toStdString());
        bytes.remove_prefix(std::size_t(wrote));
    }
}

void ScratchFile::copyTo(QIODevice& out) const
{
    QByteArray piece(1 << 20, Qt::Uninitialized);
    // pread leaves the descriptor's own position alone, so a later append() still writes at the
    // end.
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(parts_->file.get(), piece.data(), std::size_t(piece.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw WriteError(
                QStringLiteral("无法读取临时文件：%1").arg(systemErrorText(errno)).toStdString());
        if (got == 0)
            return;
        out.write(piece.constData(), got);
        offset += got;
    }
}

} // namespace velmora
