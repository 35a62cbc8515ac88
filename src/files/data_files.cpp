#include "files/data_files.h"

#include "files/file_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace velmora {

namespace {

// The running executable's folder. The commands that run without a
// QCoreApplication find their templates too: on Linux the kernel names the
// executable, as Qt itself asks it.
QString programFolder()
{
#ifdef Q_OS_LINUX
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && std::size_t(length) < sizeof buffer)
        return QFileInfo(pathFromNative(std::string_view(buffer, std::size_t(length)))).path();
#endif
    return QCoreApplication::applicationDirPath();
}

} // namespace

QString findDataFile(const QString& name)
{
    // Asked once: the answer does not change, and work on many forms looks
    // its templates up on several threads.
    static const QString programPath = programFolder();
    const QDir programDir(programPath);
    const QString besideProgram = programDir.filePath(name);
    const QString installed = programDir.filePath(QStringLiteral("../share/velmora/") + name);
    for (const QString& candidate : {besideProgram, installed})
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    return besideProgram;
}

} // namespace velmora
