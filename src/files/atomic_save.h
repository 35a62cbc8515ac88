#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

namespace velmora {

struct FileContent {
    QString path; ///< keeps its bytes (file_path.h)
    QByteArray bytes;
};

/// How long a save waits for another save of the same form to finish.
inline constexpr std::chrono::seconds kSaveLockWait{5};

/// Writes several files as one save: every content goes to a temporary file
/// beside its target; all are written and flushed to disk before the first
/// is renamed over its target, in the order given, and the folder is flushed
/// after the last rename. A target that is a symbolic link is replaced where
/// the link points, and the link stays. A failure before the renames leaves
/// every former file whole and throws velmora::WriteError with the system's
/// reason.
///
/// The whole save holds an exclusive lock on a lock file beside the first
/// target, so two saves of one form (two windows, a script and the program)
/// run one after the other. A save that does not get the lock within
/// kSaveLockWait writes nothing and throws WriteError.
///
/// Two renames cannot be one step, so while they run a marker file stands
/// beside the first target; a save that was cut off between them leaves it
/// behind, and saveWasInterrupted() tells the next reader. Only a save of
/// several files that runs to its end removes it: one of the first file
/// alone, or one that fails before it replaced anything, leaves the files as
/// unmatched as they were. Temporary, lock
/// and marker names are shortened where the target's name leaves no room
/// for their suffix within the file system's name limit.
void saveFilesAtomically(const std::vector<FileContent>& files);

/// A file made afresh from others, such as a Word document exported from a
/// form: saved as saveFilesAtomically saves one file, but without the save
/// lock, as the files of a batch are. Two saves of it at once leave one
/// whole file either way, and the lock's file beside it would be one more
/// file made and removed for every save.
void saveGeneratedFile(const FileContent& file);

/// One file written as a stream and saved as saveFilesAtomically saves a
/// file: into a temporary file beside its target, under the save lock,
/// flushed and renamed over the target by commit(). Gone without commit(),
/// it leaves the former file as it was. Throws velmora::WriteError.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    QIODevice& device();
    void commit();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

/// Defers the flushes of the folders that saves write into, on any thread,
/// while one exists: every file is flushed as it is written, and each folder
/// once by flush() instead of twice for every file, so a batch of many files
/// (velmora-cli export of a folder) is on disk when flush() returns. Until
/// then a crash may lose files of the batch, so it is meant for files made
/// afresh from others.
class DeferredFlush {
public:
    DeferredFlush();
    /// Flushes what flush() has not; errors are lost here, so call flush().
    ~DeferredFlush();
    DeferredFlush(const DeferredFlush&) = delete;
    DeferredFlush& operator=(const DeferredFlush&) = delete;

    /// Puts everything saved since on disk. Throws velmora::WriteError.
    void flush();
};

/// True when the last save whose first file is `path` was cut off between
/// its renames: its files may come from two different saves.
bool saveWasInterrupted(const QString& path);

/// For tests of a full disk: while one exists, the saves of the whole
/// process (saveFilesAtomically(), AtomicFileWriter) may write `room` bytes
/// more in all, as a disk with that room left would take them: the write
/// that reaches the limit is short and the later ones fail with ENOSPC.
/// POSIX builds only.
class DiskRoomForTests {
public:
    explicit DiskRoomForTests(qint64 room);
    ~DiskRoomForTests();
    DiskRoomForTests(const DiskRoomForTests&) = delete;
    DiskRoomForTests& operator=(const DiskRoomForTests&) = delete;
};

} // namespace velmora
