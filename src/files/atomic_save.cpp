#include "files/atomic_save.h"

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

QString shown(const QByteArray& path)
{
    return displayPath(pathFromNative(std::string_view(path.constData(), std::size_t(path.size()))));
}

[[noreturn]] void fail(const QString& what, const QByteArray& path, const QString& reason)
{
    throw WriteError(QStringLiteral("%1 %2：%3").arg(what, shown(path), reason).toStdString());
}

[[noreturn]] void failWithErrno(const QString& what, const QByteArray& path, int errorNumber)
{
    fail(what, path, systemErrorText(errorNumber));
}

QString cannotWrite()
{
    return QStringLiteral("无法写入文件");
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// A file beside `path` named after it with `suffix`. Where the name leaves no
// room for the suffix within the folder's name limit, it is cut and a digest
// of the whole name keeps it apart from the names of other forms.
QByteArray besidePath(const QByteArray& path, std::string_view suffix)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1);
    const long limit = ::pathconf(folderOf(path).constData(), _PC_NAME_MAX);
    const qsizetype nameMax = limit > 0 ? limit : 255;
    const QByteArray tail(suffix.data(), qsizetype(suffix.size()));
    if (name.size() + tail.size() <= nameMax)
        return path + tail;
    const QByteArray digest = "~" + QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(12);
    return path.left(slash + 1) + name.left(nameMax - tail.size() - digest.size()) + digest + tail;
}

QByteArray markerPath(const QByteArray& target)
{
    return besidePath(target, ".saving");
}

// The exclusive lock of one form's save: flock on a lock file beside it,
// which the system releases when a process dies. The file is removed on
// unlock; a waiter that locked a file removed meanwhile tries again.
class SaveLock {
public:
    explicit SaveLock(const QByteArray& target) : path_(besidePath(target, ".lock"))
    {
        const auto deadline = std::chrono::steady_clock::now() + kSaveLockWait;
        while (true) {
            FileDescriptor file(::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
            if (!file.valid()) // the folder is missing or cannot be written
                failWithErrno(cannotWrite(), target, errno);
            if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
                struct stat locked {
                }, named{};
                if (::fstat(file.get(), &locked) == 0 && ::stat(path_.constData(), &named) == 0 &&
                    locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                    file_ = std::move(file);
                    return;
                }
                continue; // the former holder removed it as we opened it
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                failWithErrno(QStringLiteral("无法锁定文件"), path_, errno);
            if (std::chrono::steady_clock::now() >= deadline)
                throw WriteError(
                    QStringLiteral("表 %1 正在其他窗口或程序中保存，请稍后再试；本次没有写入任何内容")
                        .arg(shown(target))
                        .toStdString());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~SaveLock() { ::unlink(path_.constData()); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    QByteArray path_;
    FileDescriptor file_; // closed after the unlink above
};

// Gives the six placeholders at the end of `path` random letters, from one
// draw of the system's generator: the first use of Qt's global generator
// seeds its whole state from the processor, which cost a save more than
// all its renames.
void randomizeTail(QByteArray& path)
{
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    quint64 bits = QRandomGenerator::system()->generate64();
    for (qsizetype i = path.size() - 6; i < path.size(); ++i) {
        path[i] = kLetters[bits % kLetters.size()];
        bits /= kLetters.size();
    }
}

// Tries names until `make` takes one that no file has (it fails with EEXIST
// otherwise); the system's error number, else 0.
template <class Make> int underUniqueName(QByteArray& path, Make make)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        randomizeTail(path);
        if (make(path))
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The bytes saves may still write while a DiskRoomForTests stands; else -1.
std::atomic<qint64> roomForTests = -1;

// Writes every byte; the system's error number, else 0.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const qint64 room = roomForTests;
        if (room == 0)
            return ENOSPC;
        const ssize_t written =
            ::write(fd, data, std::size_t(room > 0 ? std::min<qint64>(left, room) : left));
        if (written > 0 && room > 0)
            roomForTests -= written;
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0) // a regular file takes no byte only when its disk is full
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

// The folders that saves wrote into while a DeferredFlush stands.
struct Deferred {
    std::atomic<int> active = 0;
    std::mutex mutex;
    std::set<QByteArray> folders;
};

Deferred& deferred()
{
    static Deferred state;
    return state;
}

bool flushDeferred(const QByteArray& folder)
{
    Deferred& state = deferred();
    if (state.active == 0)
        return false;
    const std::lock_guard lock(state.mutex);
    state.folders.insert(folder);
    return true;
}

// The folder's entries flushed at the end of a batch. A folder removed
// since (a conversion's scratch folder) holds nothing to flush.
void flushDeferredFolder(const QByteArray& folder)
{
    const FileDescriptor file(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!file.valid() && errno == ENOENT)
        return;
    if (!file.valid() || ::fsync(file.get()) != 0)
        failWithErrno(QStringLiteral("无法写入文件夹"), folder, errno);
}

void flushFolder(const QByteArray& folder)
{
    if (flushDeferred(folder))
        return;
    const FileDescriptor file(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!file.valid() || ::fsync(file.get()) != 0)
        failWithErrno(QStringLiteral("无法写入文件夹"), folder, errno);
}

// Where linkat() finds an unnamed file by its descriptor; the same for the
// whole run.
bool unnamedFilesCanBeLinked()
{
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

// A file a save writes to: where a link points, with the permissions of the
// file there, if there is one.
struct Target {
    QByteArray path;
    std::optional<mode_t> formerMode;
};

// A temporary file beside its target, removed unless it was renamed. Where
// the system has them it is an unnamed file (O_TMPFILE) that gets its name
// only when it takes its target's place, so that a save cut off leaves
// nothing behind; elsewhere it has a unique name from the start. It is
// created with mode 0666 so that the umask applies as to any new file, then
// takes the permissions of the file it replaces.
class TemporaryFile {
public:
    explicit TemporaryFile(const Target& target) : target_(target.path), replaces_(bool(target.formerMode))
    {
#ifdef O_TMPFILE
        if (unnamedFilesCanBeLinked())
            file_ =
                FileDescriptor(::open(folderOf(target_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
#endif
        if (!file_.valid()) {
            path_ = besidePath(target_, ".tmpXXXXXX");
            if (const int error = underUniqueName(path_, [&](const QByteArray& name) {
                    file_ = FileDescriptor(
                        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
                    return file_.valid();
                }))
                failWithErrno(cannotWrite(), path_, error);
            named_ = true;
        }
        if (target.formerMode && ::fchmod(file_.get(), *target.formerMode & 07777) != 0) {
            const int error = errno;
            removeUnrenamed();
            failWithErrno(cannotWrite(), target_, error);
        }
    }
    ~TemporaryFile()
    {
        removeUnrenamed();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QByteArray& target() const
    {
        return target_;
    }
    int descriptor() const
    {
        return file_.get();
    }

    void write(const QByteArray& bytes)
    {
        if (const int error = writeAll(file_.get(), bytes))
            failWithErrno(cannotWrite(), target_, error);
    }

    /// Flushes the content to disk.
    void finish()
    {
        if (::fsync(file_.get()) != 0)
            failWithErrno(cannotWrite(), target_, errno);
    }

    /// Puts the file in its target's place; the system's error number, else 0.
    int rename()
    {
        if (!named_) {
            const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(file_.get());
            // Where no file was, the whole file takes the target's name in
            // one step, which never replaces a file that came meanwhile;
            // one that did is replaced by a rename as any former file is.
            if (!replaces_) {
                if (::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, target_.constData(),
                             AT_SYMLINK_FOLLOW) == 0) {
                    renamed_ = true;
                    return file_.close();
                }
                if (errno != EEXIST)
                    return errno;
            }
            path_ = besidePath(target_, ".tmpXXXXXX");
            if (const int error = underUniqueName(path_, [&](const QByteArray& name) {
                    return ::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD, name.constData(),
                                    AT_SYMLINK_FOLLOW) == 0;
                }))
                return error;
            named_ = true;
        }
        if (::rename(path_.constData(), target_.constData()) != 0)
            return errno;
        renamed_ = true;
        return file_.close();
    }

private:
    void removeUnrenamed()
    {
        if (named_ && !renamed_)
            ::unlink(path_.constData());
    }

    QByteArray target_;
    bool replaces_;   // a file stood at the target when the save began
    QByteArray path_; // its name in the folder before the rename, once it has one
    FileDescriptor file_;
    bool named_ = false; // has a name in the folder
    bool renamed_ = false;
};

QByteArray resolvedTarget(const QString& path)
{
    return nativePath(resolveSymbolicLinks(path));
}

// The file a save writes to, where a link points (resolvedTarget), as it
// stands once the save holds its lock; a folder or a pipe of that name is
// refused rather than replaced.
Target writableTarget(const QByteArray& resolved)
{
    Target target{resolved, std::nullopt};
    struct stat info {};
    if (::stat(target.path.constData(), &info) != 0)
        return target;
    if (!S_ISREG(info.st_mode))
        fail(cannotWrite(), target.path,
             S_ISDIR(info.st_mode) ? systemErrorText(EISDIR) : QStringLiteral("不是普通文件"));
    target.formerMode = info.st_mode;
    return target;
}

void saveFiles(const std::vector<FileContent>& files, bool locked)
{
    if (files.empty())
        return;

    std::vector<QByteArray> resolved;
    for (const FileContent& file : files)
        resolved.push_back(resolvedTarget(file.path));
    std::vector<QByteArray> folders;
    for (const QByteArray& target : resolved)
        if (std::ranges::find(folders, folderOf(target)) == folders.end())
            folders.push_back(folderOf(target));

    // A batch's files are made afresh from others, as a generated file is:
    // two saves of one of them at once leave one whole file either way, so
    // such a single file takes no lock, whose file beside it would cost two
    // more changes of the folder (that every thread of a batch waits for).
    std::optional<SaveLock> lock;
    if (locked && (files.size() > 1 || deferred().active == 0))
        lock.emplace(resolved.front());
    std::vector<Target> targets;
    for (const QByteArray& target : resolved)
        targets.push_back(writableTarget(target));

    // Every content is on disk before anything is replaced.
    std::vector<std::unique_ptr<TemporaryFile>> pending;
    for (std::size_t i = 0; i < files.size(); ++i) {
        pending.push_back(std::make_unique<TemporaryFile>(targets[i]));
        pending.back()->write(files[i].bytes);
        pending.back()->finish();
    }

    // The marker stands for the pair of files: only a save of the pair that
    // runs to its end removes it, so the warning of an earlier save cut off
    // between its renames outlives every save that does not make the pair
    // whole again.
    const bool several = pending.size() > 1;
    const QByteArray marker = several ? markerPath(targets.front().path) : QByteArray();
    struct stat markerInfo {};
    const bool markedBefore = several && ::stat(marker.constData(), &markerInfo) == 0;
    if (several) {
        FileDescriptor file(::open(marker.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!file.valid() || ::fsync(file.get()) != 0)
            failWithErrno(cannotWrite(), marker, errno);
        for (const QByteArray& folder : folders)
            flushFolder(folder);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (const int error = pending[i]->rename()) {
            if (i == 0 && several && !markedBefore) // nothing was replaced yet
                ::unlink(marker.constData());
            failWithErrno(QStringLiteral("无法保存文件"), pending[i]->target(), error);
        }
    }
    for (const QByteArray& folder : folders)
        flushFolder(folder);
    if (several)
        ::unlink(marker.constData());
}

} // namespace

void saveFilesAtomically(const std::vector<FileContent>& files)
{
    saveFiles(files, true);
}

void saveGeneratedFile(const FileContent& file)
{
    saveFiles({file}, false);
}

namespace {

// The stream into a temporary file. Every byte a writer hands it is either
// written or the failure is kept: the first write the system refuses (a full
// disk) fails this one and every later one, and flush() tells it with the
// system's reason, so a writer that never looks at a write's count cannot
// take a short file for a whole one.
class CheckedFileDevice final : public QIODevice {
public:
    CheckedFileDevice(int descriptor, QByteArray target) : descriptor_(descriptor), target_(std::move(target))
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    /// Writes what is buffered; throws WriteError for the first failure.
    void flush()
    {
        writeBuffered();
        if (error_ != 0)
            failWithErrno(cannotWrite(), target_, error_);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        if (error_ != 0)
            return -1;
        buffer_.append(data, size);
        if (buffer_.size() >= kBufferBytes)
            writeBuffered();
        return error_ != 0 ? -1 : size;
    }

private:
    static constexpr qsizetype kBufferBytes = 256 * 1024;

    void writeBuffered()
    {
        if (error_ != 0 || buffer_.isEmpty())
            return;
        error_ = writeAll(descriptor_, buffer_);
        buffer_.clear();
        if (error_ != 0)
            setErrorString(systemErrorText(error_));
        else
            startWriteback();
    }

    // The disk takes what is written while the writer makes the rest, so
    // that the flush at commit() waits for the last part alone. Only
    // started, never waited for: a failure shows at the flush.
    void startWriteback()
    {
#ifdef __linux__
        ::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }

    int descriptor_;
    QByteArray target_;
    QByteArray buffer_;
    int error_ = 0; // the system's error number of the first failed write
};

} // namespace

struct AtomicFileWriter::Parts {
    QByteArray resolved;
    SaveLock lock{resolved};
    Target target = writableTarget(resolved);
    TemporaryFile file{target};
    CheckedFileDevice device{file.descriptor(), target.path};
};

AtomicFileWriter::AtomicFileWriter(const QString& path) : parts_(new Parts{resolvedTarget(path)}) {}

AtomicFileWriter::~AtomicFileWriter() = default;

QIODevice& AtomicFileWriter::device()
{
    return parts_->device;
}

void AtomicFileWriter::commit()
{
    parts_->device.flush();
    parts_->file.finish();
    if (const int error = parts_->file.rename())
        failWithErrno(QStringLiteral("无法保存文件"), parts_->target.path, error);
    flushFolder(folderOf(parts_->target.path));
}

DeferredFlush::DeferredFlush()
{
    ++deferred().active;
}

DeferredFlush::~DeferredFlush()
{
    try {
        flush();
    } catch (const WriteError&) {
    }
    --deferred().active;
}

void DeferredFlush::flush()
{
    Deferred& state = deferred();
    std::set<QByteArray> folders;
    {
        const std::lock_guard lock(state.mutex);
        folders.swap(state.folders);
    }
    for (const QByteArray& folder : folders)
        flushDeferredFolder(folder);
}

DiskRoomForTests::DiskRoomForTests(qint64 room)
{
    roomForTests = room;
}

DiskRoomForTests::~DiskRoomForTests()
{
    roomForTests = -1;
}

bool saveWasInterrupted(const QString& path)
{
    struct stat info {};
    return ::stat(markerPath(resolvedTarget(path)).constData(), &info) == 0;
}

} // namespace velmora
