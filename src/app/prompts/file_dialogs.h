#pragma once

// The program's file dialogs. Every one asks before it replaces a file.

#include "app/prompts/user_prompts.h"

namespace velmora::dialogs {

// The filters of the form's and the document's files, alike in every dialog.
inline const QString kLrmFilter = QStringLiteral("任免表文件|*.lrm");
inline const QString kWordFilter = QStringLiteral("Word文档|*.docx;*.doc");

/// Several forms may be chosen at once.
inline const FileDialogSpec OpenDialog{
    QStringLiteral("OpenDialog"), kLrmFilter, {}, false, false, false, true};

inline const FileDialogSpec OpenWordDialog{QStringLiteral("OpenWordDialog"), kWordFilter};

inline const FileDialogSpec SaveWordDialog{QStringLiteral("SaveWordDialog"), kWordFilter,
                                           QStringLiteral("docx"), true, true};

inline const FileDialogSpec SaveLRMDialog{QStringLiteral("SaveLRMDialog"), kLrmFilter, QStringLiteral("lrm"),
                                          true, true};

inline const FileDialogSpec OpenFolderDialog{QStringLiteral("OpenFolderDialog"), {}, {}, false, false, true};

inline const FileDialogSpec ExportFolderDialog{
    QStringLiteral("ExportFolderDialog"), {}, {}, false, false, true};

inline const FileDialogSpec SaveRosterDialog{QStringLiteral("SaveRosterDialog"),
                                             QStringLiteral("Excel 工作簿|*.xlsx|CSV 文件|*.csv"),
                                             QStringLiteral("xlsx"), true, true};

/// Every picture kind a photo can hold, chosen by the file's extension.
inline const FileDialogSpec OpenPictureDialog{
    QStringLiteral("OpenPictureDialog"),
    QStringLiteral(
        "所有图片|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|JPEG 图像|*.jpg;*.jpeg|位图|*.bmp|图标|*.ico|"
        "图元文件|*.emf;*.wmf")};

} // namespace velmora::dialogs
