#pragma once

// What an export wrote, told in the main window's status bar with a button
// that opens the folder it went to, so that the clerk finds the files
// without searching.

#include <QString>

class QWidget;

namespace velmora {

/// Shows `message` with "打开文件夹" for `folder` in the status bar of the
/// main window that `parent` belongs to, in place of an earlier notice;
/// nothing for a window without status bar.
void showWrittenNotice(QWidget* parent, const QString& message, const QString& folder);

} // namespace velmora
