#include "cli_process.h"

#include <QProcess>

CliResult runCli(const QStringList& arguments, const std::string& input)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_CLI), arguments);
    process.waitForStarted();
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

QString exampleForm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
}
