/*
 * Runs a tool to its end, then decodes what it wrote as UTF-8.
 */
#include "tool_output.h"

#include <QProcess>

QString toolOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}
