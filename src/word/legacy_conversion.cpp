#include "word/legacy_conversion.h"

#include "base/error.h"
#include "files/work_folder.h"
#include "word/libreoffice_sandbox.h"
#include "word/zip_archive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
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

// Removes a socket, and nothing else: never a file or link of that name
// that is not ours.
void removeSocket(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::getuid())
        ::unlink(name.constData());
#else
    (void)path;
#endif
}

} // namespace

QString findLibreOffice()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return program;
    }
    return {};
}

QString libreOfficePipePath(const QString& profileUrl)
{
    // The digest is MD5 over the URL's UTF-16 code units, each byte written
    // in hexadecimal without a leading zero.
    QByteArray units;
    for (QChar c : profileUrl) {
        units += char(c.unicode() & 0xFF);
        units += char(c.unicode() >> 8);
    }
    QString digest;
    for (unsigned char byte : QCryptographicHash::hash(units, QCryptographicHash::Md5))
        digest += QString::number(byte, 16);
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = QStringLiteral("0");
#endif
    return QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_%2").arg(user, digest);
}

std::string convertWithLibreOffice(const QString& input, std::string_view filter, std::string_view extension,
                                   const ConversionOptions& options)
{
    QString suffix = QFileInfo(input).suffix();
    const bool plainSuffix = !suffix.isEmpty() && std::all_of(suffix.begin(), suffix.end(), [](QChar c) {
        return c.isLetterOrNumber() && c.unicode() < 128;
    });
    return convertBytesWithLibreOffice(readFileBytes(input, kMaxConvertedBytes),
                                       plainSuffix ? suffix.toStdString() : std::string("doc"), filter,
                                       extension, options);
}

std::string convertBytesWithLibreOffice(const std::string& document, std::string_view sourceExtension,
                                        std::string_view filter, std::string_view extension,
                                        const ConversionOptions& options)
{
    QString program = options.program.isEmpty() ? findLibreOffice() : options.program;
    if (program.isEmpty())
        fail("未安装LibreOffice：读写.doc文件需要它的soffice程序"
             "（Debian：apt-get install libreoffice-writer-nogui）");

    // Left by a conversion that was killed, it goes at the next one.
    const WorkFolder work(QStringLiteral("velmora-libreoffice"));
    QDir folder(work.path());
    for (const char* name : {"profile", "out", "tmp"})
        folder.mkdir(QString::fromLatin1(name));

    // A copy under a plain name: the output's name follows from it, and no
    // name of the user's can look like an option.
    const QString source = folder.filePath(QStringLiteral("source.") +
                                           QString::fromUtf8(sourceExtension.data(), sourceExtension.size()));
    writeFileBytes(source, document);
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

    // Temporary files and the desktop's runtime files go to the private
    // folder, which goes as a whole.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "XDG_RUNTIME_DIR"})
        environment.insert(QString::fromLatin1(name), temporary);

    QStringList command = QStringList{program} + arguments;
    if (options.sandbox == ConversionSandbox::Required) {
        try {
            command = sandboxedCommand(program, arguments, folder.path(), source);
        } catch (const Error& error) {
            fail(error.what());
        }
    }
    QProcess process;
    process.setProgram(command.takeFirst());
    process.setArguments(command);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start();
    if (!process.waitForStarted())
        fail("无法启动LibreOffice：" + process.errorString().toStdString());
    const qint64 group = process.processId();
    bool finished = process.waitForFinished(static_cast<int>(options.timeout.count()));
    // Whatever is left of the group (a helper that outlived the launcher)
    // goes too; our work folder is removed next.
    killProcessGroup(process, group);
    // The one thing LibreOffice keeps outside the private folder: it removes
    // its pipe when it ends, but not when it was killed.
    removeSocket(libreOfficePipePath(profile));
    if (!finished)
        fail("LibreOffice未能在 " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options.timeout).count()) +
             " 秒内完成转换");

    // LibreOffice exits with 0 also when it could not load the file: only the
    // output it leaves tells.
    if (!QFileInfo::exists(output))
        fail("LibreOffice无法转换该文档");
    return readFileBytes(output, kMaxConvertedBytes);
}

} // namespace velmora
