// velmora-cli print --printer against a real CUPS queue: a CUPS scheduler
// of the test's own (its files in a scratch folder, reached through its own
// socket, so that neither the system's scheduler nor another test run is
// touched) with a cups-pdf queue, whose PDF is read back.
#include "cli_process.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr char kCupsPdfConfig[] = "/etc/cups/cups-pdf.conf";

struct Run {
    int exitCode = -1;
    QString out;
};

// Runs a program, its output and errors together; `environment`
// ("NAME=value") is added to the test's own.
Run run(const QString& program, const QStringList& arguments, const QStringList& environment = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A CUPS scheduler of our own with a cups-pdf queue that can print on both
// sides (its driver adds the standard Duplex option); it ends with the
// test, and every file the queue wrote for the test goes with it.
class CupsPdfQueue {
public:
    CupsPdfQueue()
        : name_(QStringLiteral("velmora_test_%1").arg(getpid())),
          title_(QStringLiteral("velmoracups%1").arg(getpid()))
    {
    }

    /// Why the queue cannot exist on this machine, or empty when it does.
    QString start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty() ||
            !QFile::exists(kCupsPdfPpd))
            return QStringLiteral(
                "cups and printer-driver-cups-pdf are not installed (scripts/install-deps.sh)");
        if (geteuid() != 0)
            return QStringLiteral(
                "a CUPS scheduler of the test's own, with the cups-pdf backend, needs root");
        const QDir root(root_.path());
        for (const char* folder : {"spool/tmp", "cache", "state", "logs"})
            root.mkpath(folder);
        writeFile(root.filePath("cupsd.conf"),
                  "Listen " + socket().toUtf8() +
                      "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
        writeFile(
            root.filePath("cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                           "StateDir %1/state\nErrorLog %1/logs/error_log\nAccessLog %1/logs/access_log\n"
                           "PageLog %1/logs/page_log\n")
                .arg(root.path())
                .toUtf8());
        // The filters run as the scheduler's own user and must reach it.
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther);
        scheduler_.setProcessChannelMode(QProcess::MergedChannels);
        scheduler_.start(QStringLiteral("/usr/sbin/cupsd"),
                         {"-f", "-c", root.filePath("cupsd.conf"), "-s", root.filePath("cups-files.conf")});
        QElapsedTimer waited;
        waited.start();
        while (!schedulerRunning() && waited.elapsed() < 15000 && scheduler_.state() != QProcess::NotRunning)
            QThread::msleep(100);
        if (!schedulerRunning())
            return QStringLiteral("a CUPS scheduler cannot start here: ") +
                   QString::fromUtf8(scheduler_.readAll());

        const QString ppd = root.filePath(QStringLiteral("duplex.ppd"));
        writeDuplexPpd(ppd);
        const Run added = cups(QStringLiteral("lpadmin"), {"-p", name_, "-E", "-v", "cups-pdf:/", "-P", ppd});
        if (added.exitCode != 0)
            return QStringLiteral("lpadmin cannot add a queue: ") + added.out;
        return {};
    }

    ~CupsPdfQueue()
    {
        if (scheduler_.state() == QProcess::NotRunning)
            return;
        QElapsedTimer waited;
        waited.start();
        while (!jobsDone() && waited.elapsed() < 30000)
            QThread::msleep(200);
        for (QDirIterator it(outputFolder(), {QStringLiteral("*%1*.pdf").arg(title_)}, QDir::Files);
             it.hasNext();)
            QFile::remove(it.next());
        scheduler_.terminate();
        if (!scheduler_.waitForFinished(10000))
            scheduler_.kill();
    }

    const QString& name() const { return name_; }
    /// What the name of every job for the queue holds, so that its files
    /// can be told: the first form's file is named after it.
    const QString& title() const { return title_; }
    /// What a CUPS client needs in its environment to reach this scheduler.
    QStringList environment() const { return {QStringLiteral("CUPS_SERVER=") + socket()}; }

    /// The next PDF the queue writes, waited for up to a minute.
    QString waitForPdf()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            for (QDirIterator it(outputFolder(), {QStringLiteral("*.pdf")}, QDir::Files); it.hasNext();) {
                const QString pdf = it.next();
                if (QFileInfo(pdf).fileName().contains(title_) && !written_.contains(pdf) && jobsDone()) {
                    written_.append(pdf);
                    return pdf;
                }
            }
            QThread::msleep(200);
        }
        return {};
    }

    /// The attributes of the queue's last job, as ipptool prints them.
    QString lastJobAttributes() const
    {
        const QStringList jobs =
            cups(QStringLiteral("lpstat"), {"-W", "completed", "-o", name_}).out.split(u'\n');
        int last = 0;
        static const QRegularExpression id(QStringLiteral("^\\S+-(\\d+)\\s"));
        for (const QString& line : jobs) {
            if (const auto match = id.match(line); match.hasMatch())
                last = qMax(last, match.captured(1).toInt());
        }
        const QString job =
            QStringLiteral("ipp://%1/jobs/%2")
                .arg(QString::fromUtf8(QUrl::toPercentEncoding(socket())), QString::number(last));
        return run(QStringLiteral("ipptool"),
                   {"-tv", job, QStringLiteral("/usr/share/cups/ipptool/get-job-attributes.test")})
            .out;
    }

private:
    static void writeDuplexPpd(const QString& path)
    {
        QFile source(kCupsPdfPpd);
        source.open(QIODevice::ReadOnly);
        QByteArray ppd = source.readAll();
        ppd.replace("*OpenUI *Resolution", "*OpenUI *Duplex/2-Sided Printing: PickOne\n"
                                           "*OrderDependency: 10 AnySetup *Duplex\n"
                                           "*DefaultDuplex: None\n"
                                           "*Duplex None/Off: \"\"\n"
                                           "*Duplex DuplexNoTumble/Long Edge: \"\"\n"
                                           "*Duplex DuplexTumble/Short Edge: \"\"\n"
                                           "*CloseUI: *Duplex\n\n"
                                           "*OpenUI *Resolution");
        writeFile(path, ppd);
    }

    // cups-pdf writes into the folder its configuration names, for the
    // user who printed.
    static QString outputFolder()
    {
        QString folder = QStringLiteral("${HOME}/PDF");
        QFile config(kCupsPdfConfig);
        if (config.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : config.readAll().split('\n')) {
                if (line.startsWith("Out "))
                    folder = QString::fromUtf8(line.mid(4).trimmed());
            }
        }
        return folder.replace(QStringLiteral("${HOME}"), QDir::homePath())
            .replace(QStringLiteral("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
    }

    QString socket() const { return root_.filePath(QStringLiteral("cups.sock")); }

    Run cups(const QString& program, const QStringList& arguments) const
    {
        return run(program, arguments, environment());
    }

    bool schedulerRunning() const
    {
        return cups(QStringLiteral("lpstat"), {QStringLiteral("-r")})
            .out.contains(QStringLiteral("scheduler is running"));
    }

    bool jobsDone() const { return cups(QStringLiteral("lpstat"), {"-o", name_}).out.trimmed().isEmpty(); }

    QString name_;
    QString title_;
    QTemporaryDir root_;
    QProcess scheduler_;
    QStringList written_;
};

int pageCount(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(run(QStringLiteral("pdfinfo"), {pdf}).out).captured(1).toInt();
}

// How dark a page is on average (0 white, 255 black), from poppler's
// rendering: the queue's PDF holds its text as pictures of glyphs, so pages
// are told apart by what is drawn on them.
double pageInk(const QString& pdf, int page, const QString& workDir)
{
    const QString stem = QDir(workDir).filePath(QStringLiteral("page%1").arg(page));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {"-r", "20", "-gray", "-singlefile", "-f", QString::number(page),
                                              "-l", QString::number(page), pdf, stem});
    render.waitForFinished(60000);
    const QImage image(stem + QStringLiteral(".pgm"));
    if (image.isNull())
        return -1;
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += 255 - qGray(image.pixel(x, y));
    }
    return ink / (image.width() * image.height());
}

TEST(CliPrinter, PrintsManyFormsAsOneJobToACupsQueue)
{
    QTemporaryDir dir;
    CupsPdfQueue queue;
    if (const QString why = queue.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    // The job is named after the first form; the queue's file after the
    // job. The second form has no photo, so its first page holds less ink.
    const QString title = queue.title();
    const QString first = dir.filePath(title + QStringLiteral(".lrm"));
    ASSERT_TRUE(QFile::copy(exampleForm(), first));
    QString examplePhoto = exampleForm();
    examplePhoto.replace(QStringLiteral(".lrm"), QStringLiteral(".Pic"));
    ASSERT_TRUE(QFile::copy(examplePhoto, dir.filePath(title + QStringLiteral(".Pic"))));
    ASSERT_EQ(runCli({"write", dir.filePath("other.lrm")}, runCli({"show", exampleForm()}).out).exitCode, 0);

    const QStringList cups = queue.environment();
    const CliResult printed =
        runCli({"print", first, dir.filePath("other.lrm"), "--printer", queue.name()}, {}, cups);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const QString pdf = queue.waitForPdf();
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF";
    EXPECT_EQ(pageCount(pdf), 4);
    const double withPhoto = pageInk(pdf, 1, dir.path());
    const double withoutPhoto = pageInk(pdf, 3, dir.path());
    EXPECT_GT(withoutPhoto, 0);
    EXPECT_GT(withPhoto, withoutPhoto + 1) << "the forms are not in the order given";
    EXPECT_NEAR(pageInk(pdf, 2, dir.path()), pageInk(pdf, 4, dir.path()), 0.5)
        << "both back pages hold the same";

    const CliResult twice =
        runCli({"print", first, "--printer", queue.name(), "--copies", "2", "--duplex"}, {}, cups);
    ASSERT_EQ(twice.exitCode, 0) << twice.err;
    const QString copies = queue.waitForPdf();
    ASSERT_FALSE(copies.isEmpty()) << "the queue wrote no PDF";
    EXPECT_EQ(pageCount(copies), 4);
    if (!QStandardPaths::findExecutable(QStringLiteral("ipptool")).isEmpty()) {
        const QString attributes = queue.lastJobAttributes();
        EXPECT_TRUE(attributes.contains(QStringLiteral("copies (integer) = 2"))) << attributes.toStdString();
        EXPECT_TRUE(attributes.contains(QStringLiteral("sides (keyword) = two-sided-long-edge")))
            << attributes.toStdString();
    }

    const CliResult missing = runCli({"print", first, "--printer", "no_such_queue_velmora"}, {}, cups);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no_such_queue_velmora"), std::string::npos) << missing.err;
}

} // namespace
