/*
 * Starts velmora-cli as a child process for the tests and gathers its exit code and output. Two
 * runners use QProcess, one directly and one through sh; the third forks by hand because it needs
 * the resource usage that wait4 returns. An exit code of -1 stands for a child that did not end
 * normally.
 */
#include "cli_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

CliResult runCli(const QStringList& arguments, const std::string& input, const QStringList& environment)
{
    QProcess process;
    // setEnvironment replaces the whole environment, so the test's own has to be passed along with
    // the additions.
    if (!environment.isEmpty())
        process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(QStringLiteral(VELMORA_CLI), arguments);
    process.waitForStarted();
    process.write(input.data(), static_cast<qint64>(input.size()));
    // Closing the channel gives the child its end of input; without it a command reading standard
    // input would keep waiting.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

CliResult runShell(const QString& script, const QString& folder)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("CLI='" VELMORA_CLI "'\n") + script});
    shell.waitForFinished(120000);
    return {shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
            shell.readAllStandardOutput().toStdString(), shell.readAllStandardError().toStdString()};
}

QString exampleForm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");
}

MeasuredRun runCliMeasured(const QStringList& arguments, const QString& inputFile)
{
    QTemporaryDir dir;
    const QByteArray errPath = dir.filePath("stderr").toLocal8Bit();
    const QByteArray inPath = (inputFile.isEmpty() ? QStringLiteral("/dev/null") : inputFile).toLocal8Bit();
    // argv points into these arrays, so args must stay alive and unchanged until execv.
    std::vector<QByteArray> args{QByteArray(VELMORA_CLI)};
    for (const QString& argument : arguments)
        args.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard error goes to a file, so the parent can block in wait4 without having to drain
        // a pipe.
        if (!std::freopen(inPath.constData(), "rb", stdin) || !std::freopen("/dev/null", "wb", stdout) ||
            !std::freopen(errPath.constData(), "wb", stderr))
            _exit(127);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves the stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    MeasuredRun run;
    int status = 0;
    rusage usage{};
    // If fork or wait4 fails, run keeps its default exit code of -1.
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakResidentKb = usage.ru_maxrss;
    }
    run.seconds = static_cast<double>(timer.elapsed()) / 1000;
    QFile err(dir.filePath("stderr"));
    if (err.open(QIODevice::ReadOnly))
        run.err = err.readAll().toStdString();
    return run;
}
