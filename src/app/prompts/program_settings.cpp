/*
 * Reads and writes the settings kept between runs. Getters open the store afresh and supply the
 * default for a key not yet written; setters go through write(), which saves at once and tells the
 * user when that fails. No setting is cached, so a getter sees what the last setter stored; the
 * only state held here is whether a failure has been told.
 */
#include "app/prompts/program_settings.h"
#include "app/prompts/desktop_recent_files.h"
#include "app/prompts/user_prompts.h"

#include "base/error.h"
#include "files/file_path.h"
#include "files/file_system.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include <utility>

namespace velmora::settings {
namespace {

// Reading and writing must name the same organisation and program, since the pair decides which
// store is opened.
QSettings store()
{
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
}

// QSettings saves through a temporary file, so a failed write keeps the
// former settings, and tells only that it failed: the reason is the one a
// file of about that size meets beside them. Told once, until a write
// succeeds again, rather than at each window moved on a full disk.
void tellFailure(const QSettings& settings)
{
    static bool told = false;
    if (settings.status() == QSettings::NoError) {
        told = false;
        return;
    }
    // Tests and sets the flag in one step, before the message is shown, so another write failing
    // while the message is open adds no second one.
    if (std::exchange(told, true))
        return;
    QString reason = QStringLiteral("无法写入文件 %1").arg(displayPath(settings.fileName()));
    try {
        // Room for what the failed write may have added to the file's present size. If the trial
        // succeeds, the general reason set above stands.
        constexpr qint64 kMoreBytes = 4096;
        trialWrite(settings.fileName(), fileStatus(settings.fileName()).size + kMoreBytes);
    } catch (const WriteError& error) {
        reason = QString::fromStdString(error.what());
    }
    userPrompts().showError(QApplication::activeWindow(),
                            QStringLiteral("程序的设置没有保存：%1").arg(reason));
}

void write(const QString& key, const QVariant& value)
{
    QSettings settings = store();
    settings.setValue(key, value);
    // Saves now rather than when the object is destroyed, so that status() already holds the
    // outcome when tellFailure reads it.
    settings.sync();
    tellFailure(settings);
}

// These keys are what the store holds: after renaming one, values saved under the old name are no
// longer found and the default applies.
const QString kRecentFiles = QStringLiteral("recentFiles");
const QString kMainWindowGeometry = QStringLiteral("mainWindow/geometry");
const QString kLiveResumeCheck = QStringLiteral("resume/liveCheck");
const QString kPreviewBookmarks = QStringLiteral("preview/bookmarks");
const QString kArchivePdf = QStringLiteral("preview/archivePdf");
const QString kDisabledReviewRules = QStringLiteral("review/disabledRules");
const QString kReloadUnchangedForms = QStringLiteral("forms/reloadUnchanged");

// One key for each dialog's object name, such as "dialogFolders/OpenDialog"; renaming a dialog
// therefore forgets its folder.
QString dialogKey(const QString& dialog)
{
    return QStringLiteral("dialogFolders/") + dialog;
}

// One spelling per file, so that a file opened by two routes is listed once.
QString canonical(const QString& path)
{
    return QDir::cleanPath(QDir(path).absolutePath());
}

void setRecentFiles(const QStringList& files)
{
    write(kRecentFiles, files);
}

} // namespace

QStringList recentFiles()
{
    return store().value(kRecentFiles).toStringList().mid(0, kRecentFileCount);
}

void addRecentFile(const QString& path)
{
    const QString file = canonical(path);
    QStringList files = recentFiles();
    // Removing before prepending moves a known file to the front instead of listing it twice:
    // adding c to a, b, c gives c, a, b. A new file on a full list makes eleven, and the cut below
    // drops the oldest.
    files.removeAll(file);
    files.prepend(file);
    setRecentFiles(files.mid(0, kRecentFileCount));
    addDesktopRecentFile(file);
}

void removeRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    // The path must be spelled as addRecentFile stored it, or the comparison finds nothing to
    // remove.
    files.removeAll(canonical(path));
    setRecentFiles(files);
}

QString dialogFolder(const QString& dialog)
{
    return store().value(dialogKey(dialog)).toString();
}

void setDialogFolder(const QString& dialog, const QString& folder)
{
    write(dialogKey(dialog), folder);
}

QByteArray mainWindowGeometry()
{
    return store().value(kMainWindowGeometry).toByteArray();
}

void setMainWindowGeometry(const QByteArray& geometry)
{
    write(kMainWindowGeometry, geometry);
}

bool liveResumeCheck()
{
    // The second argument applies only until the user's choice has been stored; a stored false
    // stays false.
    return store().value(kLiveResumeCheck, true).toBool();
}

void setLiveResumeCheck(bool on)
{
    write(kLiveResumeCheck, on);
}

bool previewBookmarks()
{
    return store().value(kPreviewBookmarks, true).toBool();
}

void setPreviewBookmarks(bool on)
{
    write(kPreviewBookmarks, on);
}

bool archivePdf()
{
    return store().value(kArchivePdf, false).toBool();
}

void setArchivePdf(bool on)
{
    write(kArchivePdf, on);
}

QStringList disabledReviewRules()
{
    return store().value(kDisabledReviewRules).toStringList();
}

void setDisabledReviewRules(const QStringList& ids)
{
    write(kDisabledReviewRules, ids);
}

std::vector<std::string> disabledReviewRuleIds()
{
    std::vector<std::string> ids;
    for (const QString& id : disabledReviewRules())
        ids.push_back(id.toStdString());
    return ids;
}

bool reloadUnchangedForms()
{
    return store().value(kReloadUnchangedForms, false).toBool();
}

void setReloadUnchangedForms(bool on)
{
    write(kReloadUnchangedForms, on);
}

} // namespace velmora::settings
