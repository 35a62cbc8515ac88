#include "files/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

QString findDataFile(const QString& name)
{
    // Asked once: Qt fills its cache of the program's path without a lock,
    // and work on many forms looks its templates up on several threads.
    static const QString programPath = QCoreApplication::applicationDirPath();
    const QDir programDir(programPath);
    const QString besideProgram = programDir.filePath(name);
    const QString installed = programDir.filePath(QStringLiteral("../share/velmora/") + name);
    for (const QString& candidate : {besideProgram, installed})
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    return besideProgram;
}

} // namespace velmora
