// velmora-cli print, run as a user runs it.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Starts the command-line program as a child process and judges it by what a user sees: exit code,
// output, error text and the file it leaves. runCli gathers the first three into a CliRun for both
// tests.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_CLI), arguments);
    CliRun run;
    // Also false when the program cannot be started; the exit code then stays -1, which matches
    // neither the 0 nor the 2 expected below.
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

const QString kExample = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm");

TEST(PrintCli, WritesBothPagesAsPdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("张明远.pdf");
    const CliRun run = runCli({"print", kExample, pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("2 pages")) << run.out.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST(PrintCli, MissingOrIncompleteTemplateWritesNothing)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    // Nothing is at this path for the first run; the second run finds the incomplete template
    // written there.
    const QString missing = dir.filePath("RMBPrint.rmf");
    CliRun run = runCli({"print", kExample, pdf, "--template", missing});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(missing + " 不存在，请检查！")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    QFile incomplete(missing);
    ASSERT_TRUE(incomplete.open(QIODevice::WriteOnly));
    incomplete.write(R"(<report version="1"><page width="210" height="297">
        <memo name="memXingMing" x="10" y="10" w="30" h="10"/></page></report>)");
    // Closing flushes the template to the file before the other process reads it.
    incomplete.close();
    run = runCli({"print", kExample, pdf, "--template", missing});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("缺少对象")) << run.err.toStdString();
    // The template holds memXingMing alone, so memJianLi is among the objects it lacks.
    EXPECT_TRUE(run.err.contains("memJianLi")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
