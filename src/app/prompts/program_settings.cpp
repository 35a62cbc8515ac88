#include "app/prompts/program_settings.h"
#include "app/prompts/desktop_recent_files.h"

#include <QDir>
#include <QSettings>

namespace velmora::settings {
namespace {

QSettings store()
{
    return QSettings(QStringLiteral("Velmora"), QStringLiteral("Velmora"));
}

const QString kRecentFiles = QStringLiteral("recentFiles");
const QString kMainWindowGeometry = QStringLiteral("mainWindow/geometry");
const QString kLiveResumeCheck = QStringLiteral("resume/liveCheck");
const QString kPreviewBookmarks = QStringLiteral("preview/bookmarks");
const QString kArchivePdf = QStringLiteral("preview/archivePdf");
const QString kDisabledReviewRules = QStringLiteral("review/disabledRules");
const QString kReloadUnchangedForms = QStringLiteral("forms/reloadUnchanged");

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
    store().setValue(kRecentFiles, files);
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
    files.removeAll(file);
    files.prepend(file);
    setRecentFiles(files.mid(0, kRecentFileCount));
    addDesktopRecentFile(file);
}

void removeRecentFile(const QString& path)
{
    QStringList files = recentFiles();
    files.removeAll(canonical(path));
    setRecentFiles(files);
}

QString dialogFolder(const QString& dialog)
{
    return store().value(dialogKey(dialog)).toString();
}

void setDialogFolder(const QString& dialog, const QString& folder)
{
    store().setValue(dialogKey(dialog), folder);
}

QByteArray mainWindowGeometry()
{
    return store().value(kMainWindowGeometry).toByteArray();
}

void setMainWindowGeometry(const QByteArray& geometry)
{
    store().setValue(kMainWindowGeometry, geometry);
}

bool liveResumeCheck()
{
    return store().value(kLiveResumeCheck, true).toBool();
}

void setLiveResumeCheck(bool on)
{
    store().setValue(kLiveResumeCheck, on);
}

bool previewBookmarks()
{
    return store().value(kPreviewBookmarks, true).toBool();
}

void setPreviewBookmarks(bool on)
{
    store().setValue(kPreviewBookmarks, on);
}

bool archivePdf()
{
    return store().value(kArchivePdf, false).toBool();
}

void setArchivePdf(bool on)
{
    store().setValue(kArchivePdf, on);
}

QStringList disabledReviewRules()
{
    return store().value(kDisabledReviewRules).toStringList();
}

void setDisabledReviewRules(const QStringList& ids)
{
    store().setValue(kDisabledReviewRules, ids);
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
    store().setValue(kReloadUnchangedForms, on);
}

} // namespace velmora::settings
