#include "word/legacy_conversion.h"

#include "document/error.h"
#include "word/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace velmora {

namespace {

constexpr std::uint64_t kMaxConvertedBytes = ZipLimits{}.maxFileBytes;

[[noreturn]] void fail(const std::string& what)
{
    throw Error(what);
}

// The launcher script, oosplash and soffice.bin all run in the group the
// child opened, so a time limit ends every one of them.
void killProcessGroup(QProcess& process, qint64 group)
{
#ifdef Q_OS_UNIX
    if (group > 0)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
#else
    (void)group;
#endif
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

QString FindLibreOffice()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return program;
    }
    return {};
}

std::string ConvertWithLibreOffice(const QString& input, std::string_view filter, std::string_view extension,
                                   const ConversionOptions& options)
{
    QString program = options.program.isEmpty() ? FindLibreOffice() : options.program;
    if (program.isEmpty())
        fail("LibreOffice is not installed: reading and writing .doc files needs its soffice program "
             "(Debian: apt-get install libreoffice-writer-nogui)");

    QTemporaryDir work;
    if (!work.isValid())
        fail("cannot create a temporary folder for LibreOffice");
    QDir folder(work.path());
    folder.mkdir(QStringLiteral("profile"));
    folder.mkdir(QStringLiteral("out"));

    // A copy under a plain name: the output's name follows from it, and no
    // name of the user's can look like an option.
    QString suffix = QFileInfo(input).suffix();
    const bool plainSuffix = !suffix.isEmpty() && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
        return c.isLetterOrNumber() && c.unicode() < 128;
    });
    const QString source =
        folder.filePath(QStringLiteral("source.") + (plainSuffix ? suffix : QStringLiteral("doc")));
    if (!QFile::copy(input, source))
        fail("cannot copy \"" + input.toStdString() + "\" for LibreOffice");
    QString output = folder.filePath(QStringLiteral("out/source.") +
                                     QString::fromUtf8(extension.data(), extension.size()));

    // A raw space in the profile URL makes LibreOffice abort and its
    // launcher hang, so the URL is percent-encoded.
    QString profile =
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--norestore"),
                          QStringLiteral("--nolockcheck"),
                          QStringLiteral("-env:UserInstallation=") + profile,
                          QStringLiteral("--convert-to"),
                          QString::fromUtf8(filter.data(), filter.size()),
                          QStringLiteral("--outdir"),
                          folder.filePath(QStringLiteral("out")),
                          source};

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start();
    if (!process.waitForStarted())
        fail("LibreOffice cannot be started: " + process.errorString().toStdString());
    const qint64 group = process.processId();
    bool finished = process.waitForFinished(static_cast<int>(options.timeout.count()));
    // Whatever is left of the group (a helper that outlived the launcher)
    // goes too; our work folder is removed next.
    killProcessGroup(process, group);
    if (!finished)
        fail("LibreOffice did not finish the conversion within " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options.timeout).count()) +
             " seconds");

    // LibreOffice exits with 0 also when it could not load the file: only the
    // output it leaves tells.
    if (!QFileInfo::exists(output))
        fail("LibreOffice could not convert \"" + input.toStdString() + "\"");
    return ReadFileBytes(output, kMaxConvertedBytes);
}

} // namespace velmora
