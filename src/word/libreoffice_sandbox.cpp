#include "word/libreoffice_sandbox.h"

#include "base/error.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <mutex>

namespace velmora {

namespace {

// The view of the system: the installation and its libraries, the
// configuration LibreOffice and fontconfig read, and nothing of the user.
QStringList systemView()
{
    QStringList view{"--ro-bind", "/usr", "/usr"};
    // Where /bin and /lib are links into /usr (merged /usr), the links;
    // else the folders themselves.
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        const QFileInfo info(QString::fromLatin1(top));
        if (info.isSymLink())
            view << "--symlink" << info.symLinkTarget() << top;
        else if (info.isDir())
            view << "--ro-bind" << top << top;
    }
    for (const char* path :
         {"/etc/libreoffice", "/etc/fonts", "/etc/ld.so.cache", "/etc/alternatives", "/var/cache/fontconfig"})
        view << "--ro-bind-try" << path << path;
    return view;
}

QStringList isolation()
{
    return {"--unshare-all", "--die-with-parent",
            "--new-session", "--cap-drop",
            "ALL",           "--proc",
            "/proc",         "--dev",
            "/dev",          "--tmpfs",
            "/tmp",          "--setenv",
            "HOME",          "/tmp"};
}

// Why the sandbox cannot be made here, or empty when it can: tried once.
QString sandboxFailure(const QString& bwrap)
{
    static std::once_flag tried;
    static QString failure;
    std::call_once(tried, [&] {
        QProcess probe;
        probe.start(bwrap, isolation() + systemView() + QStringList{"/usr/bin/true"});
        if (!probe.waitForFinished(30000)) {
            failure = probe.errorString();
            probe.kill();
            probe.waitForFinished();
        } else if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            failure = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
            if (failure.isEmpty())
                failure = QStringLiteral("bwrap exit %1").arg(probe.exitCode());
        }
    });
    return failure;
}

[[noreturn]] void refuse(const QString& why)
{
    throw Error(QStringLiteral("无法为LibreOffice建立隔离环境（%1），为安全起见没有转换。"
                               "请安装 bubblewrap（Debian：apt-get install bubblewrap）并允许其使用命名空间；"
                               "如确需不加隔离地转换，请设置环境变量 VELMORA_LIBREOFFICE_SANDBOX=off")
                    .arg(why)
                    .toStdString());
}

} // namespace

ConversionSandbox defaultConversionSandbox()
{
    return qEnvironmentVariable("VELMORA_LIBREOFFICE_SANDBOX") == u"off" ? ConversionSandbox::Off
                                                                         : ConversionSandbox::Required;
}

QStringList sandboxedCommand(const QString& program, const QStringList& arguments, const QString& folder,
                             const QString& input)
{
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (bwrap.isEmpty())
        refuse(QStringLiteral("未找到 bwrap"));
    if (const QString failure = sandboxFailure(bwrap); !failure.isEmpty())
        refuse(failure);
    QStringList command{bwrap};
    command << isolation() << systemView();
    // A program outside the system's folders (another installation) is
    // seen where it lies.
    const QString installed = QFileInfo(program).canonicalFilePath();
    if (!installed.startsWith(QStringLiteral("/usr/")))
        command << "--ro-bind" << QFileInfo(installed).path() << QFileInfo(installed).path();
    command << "--bind" << folder << folder << "--ro-bind" << input << input << "--chdir" << folder << program
            << arguments;
    return command;
}

} // namespace velmora
