#pragma once

// The file system as the core sees it: every call takes a path that keeps
// its bytes (file_path.h) and reports the system's own reason for a failure.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace velmora {

/// What a path names, following symbolic links.
struct FileStatus {
    enum class Kind { Missing, Regular, Folder, Other };
    Kind kind = Kind::Missing;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool exists() const { return kind != Kind::Missing; }
    bool isRegular() const { return kind == Kind::Regular; }
    /// Both name the same file (not merely files of equal content).
    bool sameFileAs(const FileStatus& other) const
    {
        return exists() && other.exists() && device == other.device && inode == other.inode;
    }
    /// The same file, unchanged since this status was taken as far as the
    /// system tells: same inode, size and modification time.
    bool unchangedAs(const FileStatus& other) const
    {
        return sameFileAs(other) && size == other.size && modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

FileStatus fileStatus(const QString& path);

/// The file a path finally names when it is a symbolic link (through every
/// link of the chain, relative targets taken from the link's folder); the
/// path itself otherwise. A save through a link replaces the file it names
/// and keeps the link.
QString resolveSymbolicLinks(const QString& path);

/// Throws velmora::Error, as listFolderFiles does, unless `folder` is a
/// folder that can be read.
void checkFolderReadable(const QString& folder);

/// The regular files (links followed) of a folder whose names end in
/// `suffix` in any letter case, as paths relative to the folder, in no
/// particular order; with `recursive` those of its subfolders as well, each
/// folder once however links lead to it, and never a folder that a link
/// leads to outside the one given. Names keep their bytes. Throws
/// velmora::Error when the folder itself cannot be read.
QStringList listFolderFiles(const QString& folder, QStringView suffix, bool recursive);

/// Who may enter a folder that createFolders() makes.
enum class FolderAccess {
    Shared,    ///< as the user's file creation mask lets (`mkdir -p`)
    OwnerOnly, ///< the owner alone: for what holds the user's unsaved forms
};

/// Makes the folder and those above it that are missing, as `mkdir -p`.
/// Throws velmora::WriteError with the system's reason.
void createFolders(const QString& path, FolderAccess access = FolderAccess::Shared);

/// The files that a path from Qt's own classes (a file dialog's choice)
/// may stand for. Qt shows each byte of a name that is not UTF-8 as U+FFFD,
/// so such a path names no file: each of its names is matched with the
/// entries of its folder that Qt shows so. Names that are alike in Qt's
/// eyes (many GBK names of equal length) give several paths; a name that
/// matches none (a new file to save) stays as it is, in the folder found.
/// A path that names a file, or holds no U+FFFD, is the only one.
QStringList pathsQtShowsAs(const QString& path);

/// Writes `bytes` bytes into a new file in the folder of `path`, as a save
/// of `path` would, making the folder as createFolders() does, and removes
/// the file again: for a writer that tells only that it failed (QSettings),
/// the reason it met. Throws velmora::WriteError with the system's reason.
void trialWrite(const QString& path, qint64 bytes);

/// The names of everything in a folder but "." and "..", bytes kept, in no
/// particular order; nothing when the folder cannot be read.
QStringList folderEntries(const QString& folder);

/// Renames a file or folder within its file system; the system's error
/// number, else 0.
int renamePath(const QString& from, const QString& to);

/// Removes a file, or a folder with everything in it; a symbolic link is
/// removed, never followed. What is missing counts as removed; false when
/// something could not be removed.
bool removeTree(const QString& path);

/// The system's text for an error number, as strerror gives it.
QString systemErrorText(int errorNumber);

/// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Closes now; the system's error number of a failed close, else 0.
    int close();

private:
    int fd_;
};

} // namespace velmora
