// velmora-cli on many forms: roster, export --out-dir and print into one
// PDF, run as a user runs them.
#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace {

// Gives each test a temporary folder of its own, which is removed with the fixture. Helpers take
// names relative to it, such as "x/1.lrm".
class CliBatchTest : public testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A form made as a user makes one: the example's texts through
    // velmora-cli show and write, with a new name.
    void makeForm(const QString& name, const std::string& person)
    {
        // The example is read through the tool once per test process, and later calls copy the
        // parsed JSON and change the name in the copy.
        static const nlohmann::json example = nlohmann::json::parse(runCli({"show", exampleForm()}).out);
        nlohmann::json form = example;
        form["MemXingMing"] = person;
        // The write command is given a path in a folder that may not exist yet, so the folder is
        // made first.
        QDir().mkpath(QFileInfo(path(name)).path());
        const CliResult written = runCli({"write", path(name)}, form.dump());
        ASSERT_EQ(written.exitCode, 0) << written.err;
    }

    // The file ends after two fields, and the tests look for 第 2 项缺失 as the reason it cannot be
    // read.
    void makeDamagedForm(const QString& name)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\"cut\",\"short\"\r\n");
    }

    QTemporaryDir dir_;
};

// A file that cannot be opened gives an empty string, so checks for a signature or a text at the
// call sites fail instead of passing.
std::string readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// What poppler reads from a PDF: its pages' text, pages apart by form feeds.
std::string pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return process.readAllStandardOutput().toStdString();
}

// pdftotext ends each page with a form feed, so the number of form feeds is the number of pages.
std::size_t pageCount(const std::string& text)
{
    std::size_t pages = 0;
    for (char c : text)
        pages += c == '\f';
    return pages;
}

TEST_F(CliBatchTest, RosterOfAFolderFollowsItsAgendaOrderAndNamesAnUnreadableForm)
{
    makeForm("会议/a.lrm", "甲一");
    makeForm("会议/b.lrm", "乙二");
    makeForm("会议/sub/c.lrm", "丙三");
    makeDamagedForm("会议/broken.lrm");
    QFile order(path("会议/表册顺序.txt"));
    ASSERT_TRUE(order.open(QIODevice::WriteOnly));
    // a.lrm is not listed, and the roster below expects it after the listed b.lrm.
    order.write("b.lrm\nsub/c.lrm\n");
    order.close();

    const CliResult flat = runCli({"roster", path("会议"), "-o", path("flat.csv")});
    // An unreadable form makes the exit code 1, but the roster is still written with the others,
    // numbered without a gap.
    EXPECT_EQ(flat.exitCode, 1);
    EXPECT_NE(flat.err.find("broken.lrm: 第 2 项缺失"), std::string::npos) << flat.err;
    EXPECT_EQ(flat.err.find('\r'), std::string::npos) << "no progress bar into a pipe";
    const std::string csv = readText(path("flat.csv"));
    const std::size_t b = csv.find("\n1,乙二,");
    const std::size_t a = csv.find("\n2,甲一,");
    EXPECT_NE(b, std::string::npos) << csv;
    EXPECT_NE(a, std::string::npos) << csv;
    // Without --recursive the form in sub is left out even though the agenda names it.
    EXPECT_EQ(csv.find("丙三"), std::string::npos);

    const CliResult deep = runCli({"roster", path("会议"), "--recursive", "-o", path("deep.xlsx")});
    EXPECT_EQ(deep.exitCode, 1);
    // The three forms are a, b and sub/c; the damaged one is not counted.
    EXPECT_NE(deep.out.find("deep.xlsx: 3 forms"), std::string::npos) << deep.out;
    EXPECT_TRUE(readText(path("deep.xlsx")).starts_with("PK"));

    // Exit code 2 marks a call that cannot be carried out as given, here one without -o and one
    // with an unknown file kind, as opposed to 1 for forms or writes that failed.
    EXPECT_EQ(runCli({"roster", path("会议")}).exitCode, 2);
    EXPECT_EQ(runCli({"roster", path("会议"), "-o", path("r.ods")}).exitCode, 2);
}

TEST_F(CliBatchTest, ExportWritesOneDocumentPerFormNamedAsProposedInArgumentOrder)
{
    makeForm("x/1.lrm", "张三");
    makeForm("x/2.lrm", "李四");
    makeForm("x/3.lrm", "张三");
    makeDamagedForm("x/4.lrm");
    QDir().mkpath(path("out"));
    // The forms are given as 3, 4, 2, 1, so that argument order differs from name order. 3 and 1
    // share a name: 3 comes first and gets 20250102张三.docx, and 1 gets the same name with (2).
    const CliResult run = runCli({"export", path("x/3.lrm"), path("x/4.lrm"), path("x/2.lrm"),
                                  path("x/1.lrm"), "--out-dir", path("out"), "--today", "20250102"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("4.lrm: 第 2 项缺失"), std::string::npos) << run.err;
    const std::string expected =
        path("x/3.lrm").toStdString() + " -> " + path("out/20250102张三.docx").toStdString() + "\n" +
        path("x/2.lrm").toStdString() + " -> " + path("out/20250102李四.docx").toStdString() + "\n" +
        path("x/1.lrm").toStdString() + " -> " + path("out/20250102张三 (2).docx").toStdString() + "\n";
    EXPECT_EQ(run.out, expected);
    for (const char* name : {"out/20250102张三.docx", "out/20250102李四.docx", "out/20250102张三 (2).docx"})
        EXPECT_TRUE(readText(path(name)).starts_with("PK")) << name;
    // Three files for four arguments: the damaged form leaves nothing in the folder.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), 3);

    // A missing folder is made, as soffice --outdir makes it; one that
    // cannot be made is a failed write.
    EXPECT_EQ(
        runCli({"export", path("x/2.lrm"), "--out-dir", path("made/deeper"), "--today", "20250102"}).exitCode,
        0);
    EXPECT_TRUE(readText(path("made/deeper/20250102李四.docx")).starts_with("PK"));
    // x/2.lrm is a regular file, so a folder below it cannot be made, and the system's own reason
    // must reach the user.
    const CliResult underAFile = runCli({"export", path("x/2.lrm"), "--out-dir", path("x/2.lrm/out")});
    EXPECT_EQ(underAFile.exitCode, 1);
    EXPECT_NE(underAFile.err.find(std::strerror(ENOTDIR)), std::string::npos) << underAFile.err;
}

// Each document of a batch is flushed as it is written and their folder
// once at the end; the file system as a whole (syncfs, which waits for every
// other program's writes too) never.
TEST_F(CliBatchTest, ExportFlushesEachDocumentAndTheFolderOnce)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    makeForm("s/1.lrm", "甲");
    makeForm("s/2.lrm", "乙");
    QDir().mkpath(path("docs"));
    QProcess process;
    // -f also follows threads and child processes, so a flush made outside the main thread is
    // counted too.
    process.start(strace, {"-f", "-qq", "-e", "trace=fsync,fdatasync,syncfs", "-o", path("trace"),
                           VELMORA_CLI, "export", path("s"), "--out-dir", path("docs")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const std::string trace = readText(path("trace"));
    // Counts the places where a call begins. A call that strace splits in two has its name
    // followed by a bracket only in the first half, so it counts once.
    const auto calls = [&](const std::string& call) {
        std::size_t count = 0;
        for (std::size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1))
            ++count;
        return count;
    };
    // With -f each line starts with a process number and a space, which is what the space before
    // fsync matches.
    EXPECT_EQ(calls(" fsync("), 3u) << trace; // two documents, then the folder
    EXPECT_EQ(calls("fdatasync("), 0u) << trace;
    EXPECT_EQ(calls("syncfs("), 0u) << trace;
    EXPECT_EQ(QDir(path("docs")).entryList(QDir::Files).size(), 2);
}

// Word 97 documents go through LibreOffice, each in a scratch folder of its
// own that is gone when the batch ends.
TEST_F(CliBatchTest, ExportOfManyFormsAsWord97Documents)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    makeForm("d/1.lrm", "甲");
    makeForm("d/2.lrm", "乙");
    QDir().mkpath(path("docs"));
    const CliResult run =
        runCli({"export", path("d"), "--out-dir", path("docs"), "--doc", "--today", "20250102"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // These four bytes open the compound file format of Word 97 documents, so a .docx under a .doc
    // name would fail here.
    for (const char* name : {"docs/20250102甲.doc", "docs/20250102乙.doc"})
        EXPECT_TRUE(readText(path(name)).starts_with("\xD0\xCF\x11\xE0")) << name;
}

TEST_F(CliBatchTest, PrintPutsEveryFormIntoOnePdfTwoPagesEachInOrder)
{
    makeForm("f/1.lrm", "周一");
    makeForm("f/2.lrm", "吴二");
    makeDamagedForm("f/3.lrm");
    const CliResult run =
        runCli({"print", path("f/2.lrm"), path("f/3.lrm"), path("f/1.lrm"), path("all.pdf")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("3.lrm: 第 2 项缺失"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("all.pdf: 4 pages, 2 forms"), std::string::npos) << run.out;
    const std::string text = pdfText(path("all.pdf"));
    EXPECT_EQ(pageCount(text), 4u);
    // The printed name is spaced out: "吴  二".
    const std::size_t second = text.find("吴");
    const std::size_t first = text.find("周");
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(first, std::string::npos) << text;
    // Form 2 was given first, so its name must come first in the PDF although it sorts after form
    // 1.
    EXPECT_LT(second, first);

    // A folder is printed in its agenda order, else by name.
    const CliResult folder = runCli({"print", path("f"), path("folder.pdf")});
    EXPECT_EQ(folder.exitCode, 1);
    const std::string folderText = pdfText(path("folder.pdf"));
    EXPECT_EQ(pageCount(folderText), 4u);
    EXPECT_LT(folderText.find("周"), folderText.find("吴"));

    // Nothing readable: no PDF at all.
    EXPECT_EQ(runCli({"print", path("f/3.lrm"), path("f/3.lrm"), path("none.pdf")}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("none.pdf")));
}

// Commands that draw nothing start without the GUI platform: with a
// platform that does not exist they still work, and print does not.
TEST_F(CliBatchTest, CommandsThatDrawNothingNeedNoGuiPlatform)
{
    const QStringList noPlatform{QStringLiteral("QT_QPA_PLATFORM=no-such-platform")};
    // A half-transparent icon makes the write command decode and convert an image, work that must
    // also do without the GUI platform.
    QImage translucent(12, 16, QImage::Format_ARGB32);
    translucent.fill(QColor(10, 200, 10, 128));
    ASSERT_TRUE(translucent.save(path("photo.ico"), "ICO"));

    const std::string form = runCli({"show", exampleForm()}, {}, noPlatform).out;
    ASSERT_FALSE(form.empty());
    EXPECT_EQ(runCli({"write", path("a.lrm"), "--photo", path("photo.ico")}, form, noPlatform).exitCode, 0);
    EXPECT_EQ(runCli({"check", path("a.lrm")}, {}, noPlatform).exitCode, 0);
    EXPECT_EQ(runCli({"export", path("a.lrm"), path("a.docx")}, {}, noPlatform).exitCode, 0);
    EXPECT_EQ(runCli({"import", path("a.docx"), path("b.lrm")}, {}, noPlatform).exitCode, 0);
    EXPECT_EQ(runCli({"roster", path("a.lrm"), "-o", path("a.xlsx")}, {}, noPlatform).exitCode, 0);
    EXPECT_EQ(runCli({"--help"}, {}, noPlatform).exitCode, 0);
    const nlohmann::json shown = nlohmann::json::parse(runCli({"show", path("b.lrm")}, {}, noPlatform).out);
    // b.lrm was imported from a.docx, which was exported from a.lrm, so a width of 12 shows that
    // the photo went through the whole chain.
    EXPECT_EQ(shown["photo"]["width"], 12);

    // The failure here also proves that the made-up platform name really reaches the child;
    // otherwise the successes above would show nothing.
    EXPECT_NE(runCli({"print", path("a.lrm"), path("a.pdf")}, {}, noPlatform).exitCode, 0);
}

TEST_F(CliBatchTest, ProgressBarOnlyOnATerminal)
{
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        GTEST_SKIP() << "script (util-linux) is needed to give the tool a terminal";
    makeForm("t/1.lrm", "甲");
    makeForm("t/2.lrm", "乙");
    QProcess process;
    const QString command =
        QStringLiteral("'%1' roster '%2' -o '%3'").arg(VELMORA_CLI, path("t"), path("t.csv"));
    // script runs the command on a pseudo-terminal and copies what appears there to its own
    // output, where the test reads it. The typescript itself goes to /dev/null.
    process.start(script, {"-qec", command, "/dev/null"});
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string terminal = process.readAllStandardOutput().toStdString();
    // The bar is 30 characters wide and must be seen both empty at 0/2 and full at 2/2.
    EXPECT_NE(terminal.find("roster [..............................] 0/2"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("roster [##############################] 2/2"), std::string::npos) << terminal;

    // A dumb terminal cannot take the bar back: none.
    QProcess dumb;
    // script passes the command to a shell, so the assignment in front sets TERM for this one run.
    dumb.start(script, {"-qec", QStringLiteral("TERM=dumb ") + command, "/dev/null"});
    ASSERT_TRUE(dumb.waitForFinished(60000));
    const std::string plain = dumb.readAllStandardOutput().toStdString();
    EXPECT_EQ(plain.find("roster ["), std::string::npos) << plain;
}

} // namespace
