/*
 * Leaves making and removing the uniquely named folder to QTemporaryDir, whose lifetime is that of
 * Parts.
 */
#include "files/work_folder.h"

#include "base/error.h"

#include <QDir>
#include <QTemporaryDir>

namespace velmora {

struct WorkFolder::Parts {
    explicit Parts(const QString& pattern) : folder(pattern) {}
    QTemporaryDir folder;
};

WorkFolder::WorkFolder(const QString& kind)
    : parts_(new Parts(QDir(QDir::tempPath()).filePath(kind + QStringLiteral("-XXXXXX"))))
{
    // QTemporaryDir creates the folder in its constructor and reports failure only through
    // isValid().
    if (!parts_->folder.isValid())
        throw WriteError(
            QStringLiteral("无法创建临时文件夹：%1").arg(parts_->folder.errorString()).toStdString());
}

WorkFolder::~WorkFolder() = default;

QString WorkFolder::path() const
{
    return parts_->folder.path();
}

} // namespace velmora
