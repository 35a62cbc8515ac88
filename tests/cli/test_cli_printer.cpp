// velmora-cli print --printer against a real CUPS queue: a cups-pdf queue
// added for the test, whose PDF is read back. The scheduler is started for
// the test when it is not running (a fresh machine starts no services).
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

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace {

constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr char kCupsPdfConfig[] = "/etc/cups/cups-pdf.conf";

struct Run {
    int exitCode = -1;
    QString out;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

bool schedulerRunning()
{
    return run(QStringLiteral("lpstat"), {QStringLiteral("-r")})
        .out.contains(QStringLiteral("scheduler is running"));
}

// A cups-pdf queue that can print on both sides (its driver adds the
// standard Duplex option), removed again with everything it wrote.
class CupsPdfQueue {
public:
    CupsPdfQueue()
        : name_(QStringLiteral("velmora_test_%1").arg(getpid())),
          title_(QStringLiteral("velmoracups%1").arg(getpid()))
    {
    }

    /// Why the queue cannot exist on this machine, or empty when it does.
    QString start(const QString& workDir)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty() ||
            !QFile::exists(kCupsPdfPpd))
            return QStringLiteral(
                "cups and printer-driver-cups-pdf are not installed (scripts/install-deps.sh)");
        if (!schedulerRunning()) {
            if (geteuid() != 0)
                return QStringLiteral("the CUPS scheduler is not running and starting it needs root");
            scheduler_ = std::make_unique<QProcess>();
            scheduler_->start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f")});
            QElapsedTimer waited;
            waited.start();
            while (!schedulerRunning() && waited.elapsed() < 15000 &&
                   scheduler_->state() != QProcess::NotRunning)
                QThread::msleep(100);
            if (!schedulerRunning())
                return QStringLiteral("the CUPS scheduler cannot start here: ") +
                       QString::fromUtf8(scheduler_->readAllStandardError());
        }
        const QString ppd = QDir(workDir).filePath(QStringLiteral("duplex.ppd"));
        writeDuplexPpd(ppd);
        const Run added = run(QStringLiteral("lpadmin"), {"-p", name_, "-E", "-v", "cups-pdf:/", "-P", ppd});
        if (added.exitCode != 0)
            return QStringLiteral("lpadmin cannot add a queue: ") + added.out;
        added_ = true;
        return {};
    }

    // Every file the queue wrote for this test goes, also those of a job
    // that ended after a failed check.
    ~CupsPdfQueue()
    {
        if (added_) {
            QElapsedTimer waited;
            waited.start();
            while (!jobsDone() && waited.elapsed() < 30000)
                QThread::msleep(200);
            for (QDirIterator it(outputFolder(), {QStringLiteral("*%1*.pdf").arg(title_)}, QDir::Files);
                 it.hasNext();)
                QFile::remove(it.next());
            run(QStringLiteral("lpadmin"), {"-x", name_});
        }
        if (scheduler_) {
            scheduler_->terminate();
            if (!scheduler_->waitForFinished(10000))
                scheduler_->kill();
        }
    }

    const QString& name() const { return name_; }
    /// What the name of every job for the queue holds, so that its files
    /// can be told: the first form's file is named after it.
    const QString& title() const { return title_; }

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
            run(QStringLiteral("lpstat"), {"-W", "completed", "-o", name_}).out.split(u'\n');
        int last = 0;
        static const QRegularExpression id(QStringLiteral("^\\S+-(\\d+)\\s"));
        for (const QString& line : jobs) {
            if (const auto match = id.match(line); match.hasMatch())
                last = qMax(last, match.captured(1).toInt());
        }
        return run(QStringLiteral("ipptool"),
                   {"-tv", QStringLiteral("ipp://localhost/jobs/%1").arg(last),
                    QStringLiteral("/usr/share/cups/ipptool/get-job-attributes.test")})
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
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(ppd);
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

    bool jobsDone() const { return run(QStringLiteral("lpstat"), {"-o", name_}).out.trimmed().isEmpty(); }

    QString name_;
    QString title_;
    std::unique_ptr<QProcess> scheduler_;
    bool added_ = false;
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
    if (const QString why = queue.start(dir.path()); !why.isEmpty())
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

    const CliResult printed = runCli({"print", first, dir.filePath("other.lrm"), "--printer", queue.name()});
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

    const CliResult twice = runCli({"print", first, "--printer", queue.name(), "--copies", "2", "--duplex"});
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

    const CliResult missing = runCli({"print", first, "--printer", "no_such_queue_velmora"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no_such_queue_velmora"), std::string::npos) << missing.err;
}

} // namespace
