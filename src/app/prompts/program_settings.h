#pragma once

// What the program remembers between runs, kept with QSettings under the
// program's name: the main window's place, the forms opened last, the
// folder each file dialog used last, whether the resume is checked while
// the user types, the rules of 审核全表 switched off, whether unchanged forms
// reload by themselves when their files change, whether the print preview
// lists its forms and whether it exports PDF/A. Nothing else is kept.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace velmora::settings {

inline constexpr int kRecentFileCount = 10;

/// The forms opened or saved last, the latest first.
QStringList recentFiles();
/// Puts `path` at the head of the list, once, keeping the last ten.
void addRecentFile(const QString& path);
void removeRecentFile(const QString& path);

/// The folder the dialog of that object name used last, or empty.
QString dialogFolder(const QString& dialog);
void setDialogFolder(const QString& dialog, const QString& folder);

/// The main window's size, place and maximised state
/// (QWidget::saveGeometry()), or empty.
QByteArray mainWindowGeometry();
void setMainWindowGeometry(const QByteArray& geometry);

/// "实时检查简历": whether the resume box checks itself; on unless turned off.
bool liveResumeCheck();
void setLiveResumeCheck(bool on);

/// "显示书签": whether the print preview lists its forms beside the pages;
/// on unless turned off.
bool previewBookmarks();
void setPreviewBookmarks(bool on);

/// "PDF/A存档": whether "导出PDF" writes archive copies in PDF/A-1b; off
/// unless turned on.
bool archivePdf();
void setArchivePdf(bool on);

/// The rules of "审核全表" switched off, by identifier; none unless chosen.
QStringList disabledReviewRules();
void setDisabledReviewRules(const QStringList& ids);
/// The same as the review takes them.
std::vector<std::string> disabledReviewRuleIds();

/// "总是重新载入未修改的表": a window without unsaved changes whose form's
/// file changed on disk reloads it without asking; off unless turned on.
bool reloadUnchangedForms();
void setReloadUnchangedForms(bool on);

} // namespace velmora::settings
