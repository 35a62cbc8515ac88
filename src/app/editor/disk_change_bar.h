#pragma once

#include "files/file_system.h"

#include <QFrame>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmora {

class EditorWindow;

/// The bar above a form whose file another program changed or removed since
/// the window read or saved it: "重新载入" shows the file's new content,
/// "忽略" keeps the window's, and "总是重新载入未修改的表" lets a window
/// without unsaved changes reload by itself from then on. A file that is
/// gone is said so; the window keeps its text, to be saved anew.
class DiskChangeBar : public QFrame {
    Q_OBJECT

public:
    /// Puts itself, hidden, above the window's pages, and looks at the
    /// form's file each time the focus comes into the window from outside.
    explicit DiskChangeBar(EditorWindow* editor);

    /// Looks at the form's file now.
    void checkFile();

private:
    void reload();
    void ignore();

    EditorWindow* editor_;
    QLabel* message_;
    QPushButton* reload_;
    QCheckBox* always_;
    std::optional<FileStatus> told_; ///< the file as the bar last told of it, or was told to ignore
    bool asking_ = false;
};

} // namespace velmora
