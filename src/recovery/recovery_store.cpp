#include "recovery/recovery_store.h"

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>

namespace velmora {
namespace {

const QString kSessionPrefix = QStringLiteral("session-");
const QString kLockSuffix = QStringLiteral(".lock");

QString randomName()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

QString recoveryFolder()
{
#ifdef Q_OS_WIN
    const QString state = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // A relative XDG_STATE_HOME is to be ignored, as the XDG rules say.
    const QByteArray variable = qgetenv("XDG_STATE_HOME");
    const QByteArray home = qgetenv("HOME");
    const QString state = variable.startsWith('/') ? pathFromNative(variable.toStdString())
                          : home.startsWith('/')
                              ? pathFromNative(home.toStdString()) + QStringLiteral("/.local/state")
                              : QDir::homePath() + QStringLiteral("/.local/state");
#endif
    return state + QStringLiteral("/velmora/recovery");
}

RecoveryStore::RecoveryStore(const QString& root) : root_(root)
{
    createFolders(root_, FolderAccess::OwnerOnly);
    collectLeftSessions(); // before this session exists, which is not left
    startSession();
}

RecoveryStore::~RecoveryStore()
{
    removeTree(session_);
    removeTree(session_ + kLockSuffix);
    // Left sessions whose entries were all taken go; the others stay for the
    // next start, their locks given back as this store ends.
    for (const LeftSession& left : leftSessions_)
        if (folderEntries(left.folder).isEmpty()) {
            removeTree(left.folder);
            removeTree(left.folder + kLockSuffix);
        }
}

// The lock file comes first and the folder after it: a program that looks
// for left sessions never sees this one's folder unlocked.
void RecoveryStore::startSession()
{
    const QString name = kSessionPrefix + QString::number(QCoreApplication::applicationPid()) + u'-';
    constexpr int kAttempts = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString folder = root_ + u'/' + name + randomName();
        if (fileStatus(folder).exists() || !sessionLock_.tryLock(folder + kLockSuffix))
            continue; // taken, or removed as a stray lock by a program starting now
        createFolders(folder, FolderAccess::OwnerOnly);
        session_ = folder;
        return;
    }
    throw WriteError(QStringLiteral("无法锁定恢复文件夹 %1").arg(displayPath(root_)).toStdString());
}

void RecoveryStore::collectLeftSessions()
{
    for (const QString& name : folderEntries(root_)) {
        if (!name.startsWith(kSessionPrefix))
            continue;
        const QString stem = name.endsWith(kLockSuffix) ? name.chopped(kLockSuffix.size()) : name;
        const QString folder = root_ + u'/' + stem;
        if (std::ranges::any_of(leftSessions_,
                                [&](const LeftSession& left) { return left.folder == folder; }))
            continue; // seen by its folder or its lock file
        SessionLock lock;
        if (!lock.tryLock(folder + kLockSuffix))
            continue; // its program runs
        collectLeftEntries(folder);
        leftSessions_.push_back({folder, std::move(lock)});
    }
    std::ranges::sort(left_, {}, &RecoveryEntryInfo::changedAt);
}

void RecoveryStore::collectLeftEntries(const QString& session)
{
    for (const QString& name : folderEntries(session)) {
        const QString entry = session + u'/' + name;
        if (!recoveryEntryHasState(entry)) { // its first write was cut off
            removeTree(entry);
            continue;
        }
        try {
            RecoveryEntryInfo info = readRecoveryEntryInfo(entry);
            MemoryForm probe; // a state that cannot be read back is damaged as well
            loadRecoveryEntry(entry, probe);
            left_.push_back(std::move(info));
        } catch (const Error& error) {
            setAside(entry, QString::fromUtf8(error.what()));
        }
    }
}

void RecoveryStore::setAside(const QString& entry, const QString& reason)
{
    const QString damagedFolder = root_ + QStringLiteral("/damaged");
    const QString target =
        damagedFolder + u'/' + entry.section(u'/', -2, -2) + u'-' + entry.section(u'/', -1);
    try {
        createFolders(damagedFolder, FolderAccess::OwnerOnly);
    } catch (const WriteError&) {
    }
    if (renamePath(entry, target) == 0)
        damaged_.push_back({target, reason});
    else // it cannot be moved: it stays where it is, and is told of again
        damaged_.push_back({entry, reason});
}

QString RecoveryStore::newEntry()
{
    return session_ + u'/' + QString::number(++entries_);
}

std::shared_ptr<RecoveryStore::EntryGuard> RecoveryStore::guardOf(const QString& entry)
{
    const std::lock_guard lock(mutex_);
    std::shared_ptr<EntryGuard>& guard = guards_[entry];
    if (!guard)
        guard = std::make_shared<EntryGuard>();
    return guard;
}

void RecoveryStore::write(const QString& entry, const RecoverySnapshot& snapshot)
{
    const std::shared_ptr<EntryGuard> guard = guardOf(entry);
    const std::lock_guard lock(guard->mutex);
    if (!guard->removed)
        writeRecoveryEntry(entry, snapshot, QCoreApplication::applicationPid());
}

void RecoveryStore::remove(const QString& entry)
{
    const std::shared_ptr<EntryGuard> guard = guardOf(entry);
    const std::lock_guard lock(guard->mutex);
    guard->removed = true;
    removeTree(entry);
}

std::vector<RecoveryEntryInfo> RecoveryStore::leftEntries() const
{
    const std::lock_guard lock(mutex_);
    return left_;
}

QString RecoveryStore::adopt(const RecoveryEntryInfo& entry)
{
    const QString folder = newEntry();
    if (const int error = renamePath(entry.folder, folder))
        throw WriteError(QStringLiteral("无法取用恢复文件 %1：%2")
                             .arg(displayPath(entry.folder), systemErrorText(error))
                             .toStdString());
    const std::lock_guard lock(mutex_);
    std::erase_if(left_, [&](const RecoveryEntryInfo& left) { return left.folder == entry.folder; });
    return folder;
}

void RecoveryStore::discard(const RecoveryEntryInfo& entry)
{
    removeTree(entry.folder);
    const std::lock_guard lock(mutex_);
    std::erase_if(left_, [&](const RecoveryEntryInfo& left) { return left.folder == entry.folder; });
}

} // namespace velmora
