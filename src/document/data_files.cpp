/*
 * Looks for a data file beside the program, then in the installed layout, where a program in
 * /usr/bin gets /usr/share/velmora.
 */
#include "document/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

QString findDataFile(const QString& name)
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString besideProgram = programDir.filePath(name);
    const QString installed = programDir.filePath(QStringLiteral("../share/velmora/") + name);
    for (const QString& candidate : {besideProgram, installed})
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    // Not finding the file is not reported here: the caller gets a path at which nothing exists.
    return besideProgram;
}

} // namespace velmora
