// Files survive what users and machines do to them: two saves at once, an
// output that is an input, links, case variants of the photo file, long and
// non-UTF-8 names, a full disk, and "files" that are pipes or folders. Every
// case runs velmora-cli as a user would.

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
#include <ctime>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using nlohmann::json;

const QString kExamplePhoto = QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic");
const QString kTemplate = QStringLiteral(VELMORA_SOURCE_DIR "/resources/print/RMBPrint.rmf");

// An unreadable path gives the marker "<missing>" instead of empty bytes, so a comparison can tell
// a lost file or a dangling link from an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The height is fixed at 50 and the width marks whose photo it is: tests read it back through
// `show`, 40 for new.jpg and 60 for wide.jpg. The return type must stay void, because ASSERT_TRUE
// returns from the function without a value; a failure ends only this helper, not the calling
// test.
void writePicture(const QString& path, int width, QColor color)
{
    QImage picture(width, 50, QImage::Format_RGB32);
    picture.fill(color);
    ASSERT_TRUE(picture.save(path, "JPG"));
}

bool isSymbolicLink(const QString& path)
{
    struct stat info {};
    // lstat looks at the link itself. stat would follow it and report the target, so a link would
    // look like a plain file.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

class FilesSurviveTest : public testing::Test {
protected:
    // Gives each test its own form with its photo beside it, plus a new photo to save. QFile::copy
    // refuses to overwrite, so a test that calls this a second time has to remove f.lrm and f.Pic
    // first.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(exampleForm(), path("f.lrm")));
        ASSERT_TRUE(QFile::copy(kExamplePhoto, path("f.Pic")));
        writePicture(path("new.jpg"), 40, Qt::darkGreen);
    }
    // QTemporaryDir cannot name the GBK-named files some tests make.
    void TearDown() override { std::filesystem::remove_all(QFile::encodeName(dir_.path()).toStdString()); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Every file of the folder (links read through) with its bytes.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        // System and Hidden add dangling links and dot files, so scratch files left behind also
        // show up as a difference. Subfolders are not entered. Do not use this in a folder that
        // holds a pipe: reading one without a writer would block.
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden))
            files[name] = readAll(path(name));
        return files;
    }

    json show(const QString& form) const
    {
        const CliResult shown = runCli({"show", form});
        // EXPECT is used because ASSERT cannot return from a function that has a result. The parse
        // below runs with exceptions off, so bad output gives a discarded value and the command's
        // error text is still reported here.
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        return json::parse(shown.out, nullptr, false);
    }

    // Goes to standard input as the content of a save. "NEW" in the form afterwards shows that
    // this save went through.
    static constexpr const char* kNewForm = R"({"MemXingMing": "NEW"})";
    QTemporaryDir dir_;
};

// ---- an output that is an input, or misnamed ----

struct RefusalCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    QStringList arguments; ///< names in the test's folder
    // Text that must occur somewhere in standard error, not the whole of it.
    std::string message;
};

class OutputRefusalTest : public FilesSurviveTest, public testing::WithParamInterface<RefusalCase> {};

// Builds one folder that serves all the cases, runs the command of one case and expects exit code
// 2, the right reason, and a folder that is the same byte for byte.
TEST_P(OutputRefusalTest, IsRefusedBeforeAnythingIsWritten)
{
    ASSERT_EQ(runCli({"export", path("f.lrm"), path("a.docx"), "--today", "20240101"}).exitCode, 0);
    // The photo of b.lrm would be written to b.Pic. Here that file is the document being imported,
    // so the clash lies in the second file a save writes, not in the output that was named.
    ASSERT_TRUE(QFile::copy(path("a.docx"), path("b.Pic")));
    // Under a .pdf name the template passes the check of the extension, so only the comparison
    // with the inputs can refuse it. The form copied to f.csv serves the roster case in the same
    // way.
    ASSERT_TRUE(QFile::copy(kTemplate, path("t.pdf")));
    ASSERT_TRUE(QFile::link(path("f.lrm"), path("link.pdf")));
    ASSERT_TRUE(QFile::link(path("f.Pic"), path("photo.docx")));
    ASSERT_TRUE(QFile::copy(path("f.lrm"), path("f.csv")));
    ASSERT_TRUE(QFile::copy(path("f.lrm"), path("other.lrm")));
    // The link's target is relative to the folder the link is in, so "other.lrm" is the copy made
    // just above. That form is no argument of any case, so the comparison with the inputs cannot
    // catch these three links.
    ASSERT_TRUE(QFile::link("other.lrm", path("other.pdf")));
    ASSERT_TRUE(QFile::link("other.lrm", path("other.csv")));
    ASSERT_TRUE(QFile::link("other.lrm", path("other.docx")));
    // Taken after all the preparation, so any difference later comes from the refused command.
    const auto before = snapshot();

    // The first word is the command and stays as it is. Of the rest, words starting with "-" stay
    // and the others become paths in the folder: for PrintOverItsTemplate, "--template" is kept
    // while f.lrm and both t.pdf are expanded.
    QStringList arguments{GetParam().arguments.front()};
    for (const QString& argument : GetParam().arguments.mid(1))
        arguments << (argument.startsWith("-") ? argument : path(argument));
    const CliResult result = runCli(arguments, kNewForm);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // Covers the inputs, the link targets and new files alike: even a leftover lock or scratch
    // file would fail the test.
    EXPECT_EQ(snapshot(), before);
}

// Two reasons are told apart. A wrong extension is refused by name; an output that leads to an
// input is refused as an input. So link.pdf, which leads to the form being printed, is reported as
// an input, while other.pdf leads to an unrelated form and is refused for its target's extension.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, OutputRefusalTest,
    testing::Values(
        RefusalCase{"PrintOverItsForm", {"print", "f.lrm", "f.lrm"}, "应以 .pdf 结尾"},
        RefusalCase{"PrintOverThePhoto", {"print", "f.lrm", "f.Pic"}, "应以 .pdf 结尾"},
        RefusalCase{"PrintThroughALinkToItsForm", {"print", "f.lrm", "link.pdf"}, "输入文件"},
        RefusalCase{"PrintOverItsTemplate", {"print", "f.lrm", "t.pdf", "--template", "t.pdf"}, "输入文件"},
        RefusalCase{"ExportOverItsForm", {"export", "f.lrm", "f.lrm"}, "应以 .docx 或 .doc 结尾"},
        RefusalCase{"ExportThroughALinkToThePhoto", {"export", "f.lrm", "photo.docx"}, "输入文件"},
        RefusalCase{"ImportOverItsDocument", {"import", "a.docx", "a.docx"}, "应以 .lrm 结尾"},
        RefusalCase{"ImportWhosePhotoFileIsTheDocument", {"import", "b.Pic", "b.lrm"}, "输入文件"},
        RefusalCase{"WriteIntoAPhotoFile", {"write", "f.Pic", "--photo", "new.jpg"}, "应以 .lrm 结尾"},
        RefusalCase{"RosterOverOneOfItsForms", {"roster", "f.csv", "-o", "f.csv"}, "输入文件"},
        // The extension is checked on the file a link names as well.
        RefusalCase{"PrintThroughALinkToAnotherForm",
                    {"print", "f.lrm", "other.pdf"},
                    "链接所指的文件名应以 .pdf 结尾"},
        RefusalCase{
            "RosterThroughALinkToAForm", {"roster", "f.lrm", "-o", "other.csv"}, "应以 .xlsx 或 .csv 结尾"},
        RefusalCase{
            "ExportThroughALinkToAForm", {"export", "f.lrm", "other.docx"}, "应以 .docx 或 .doc 结尾"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// ---- exit codes: the README's table ----

struct ExitCase {
    const char* name;
    QStringList arguments; ///< names in the test's folder; "--…" and plain words as they stand
    int exitCode;
    // An empty object is enough input for the `write` cases that are about something else, such as
    // a missing folder.
    std::string input = "{}";
};

class ExitCodeTest : public FilesSurviveTest, public testing::WithParamInterface<ExitCase> {};

// Prepares a damaged form, a form with a faulty resume and a document that is no package, then
// checks only the exit code of one command.
TEST_P(ExitCodeTest, FollowsTheTable)
{
    QFile damaged(path("damaged.lrm"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 29 times an empty quoted field with its comma, then one more without: 29 + 1 = 30 fields,
    // well-formed as CSV but not accepted as a form.
    damaged.write(QByteArray("\"\",").repeated(29) + "\"\"\r\n"); // 30 fields
    damaged.close();
    // Saving this resume text succeeds; only `check` objects to it. That gives the table a form
    // that can be read but has a fault.
    ASSERT_EQ(runCli({"write", path("fault.lrm")}, R"({"MemJianLi": "1990 somewhere"})").exitCode, 0);
    QFile junk(path("junk.docx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The first four bytes are the signature of a zip file, so a look at the start of the file
    // alone would take this for a real .docx.
    junk.write("PK\x03\x04 not really a package");
    junk.close();

    QStringList arguments;
    // A word with a dot that does not start with "--" is taken as a file. "none.lrm" becomes a
    // path in the folder, while "frobnicate" and "--spaces" stay as they are. A case that needs a
    // file without a dot in its name would not work here.
    for (const QString& argument : GetParam().arguments)
        arguments << (argument.contains('.') && !argument.startsWith("--") ? path(argument) : argument);
    const CliResult result = runCli(arguments, GetParam().input);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
}

// In these cases 2 stands for a wrong call or an input that is missing or unusable, and 1 for work
// that was started and failed or a resume with faults. A .docx that exists but cannot be imported
// gives 1, a missing one 2. When `check` gets both a faulty and a damaged form, the damaged one
// decides: 2, not 1.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, ExitCodeTest,
    testing::Values(ExitCase{"UnknownCommand", {"frobnicate"}, 2}, ExitCase{"MissingArguments", {"print"}, 2},
                    ExitCase{"ShowOfAMissingFile", {"show", "none.lrm"}, 2},
                    ExitCase{"ShowOfADamagedForm", {"show", "damaged.lrm"}, 2},
                    ExitCase{"WriteOfAnUnknownControl", {"write", "g.lrm"}, 2, R"({"Nope": "x"})"},
                    ExitCase{"WriteIntoAMissingFolder", {"write", "none/g.lrm"}, 1},
                    ExitCase{"PrintIntoAMissingFolder", {"print", "f.lrm", "none/o.pdf"}, 1},
                    ExitCase{"ExportIntoAMissingFolder", {"export", "f.lrm", "none/o.docx"}, 1},
                    ExitCase{"ImportOfAMissingDocument", {"import", "none.docx", "g.lrm"}, 2},
                    ExitCase{"ImportOfADamagedDocument", {"import", "junk.docx", "g.lrm"}, 1},
                    ExitCase{"CheckOfAPassingResume", {"check", "f.lrm"}, 0},
                    ExitCase{"CheckOfAFaultyResume", {"check", "fault.lrm"}, 1},
                    ExitCase{"CheckOfADamagedForm", {"check", "fault.lrm", "damaged.lrm"}, 2},
                    ExitCase{"FixOfAMissingFile", {"fix", "none.lrm", "--spaces"}, 2}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// ---- two saves of one form ----

TEST_F(FilesSurviveTest, ASaveWaitsForTheOtherAndGivesUpWithoutWriting)
{
    // Taken before the lock file exists, which is why the test has to unlink that file before it
    // compares.
    const auto before = snapshot();
    // A flock belongs to the open file description, so the command, which opens the file for
    // itself, is shut out by the lock held here. The name must match the one a save uses: the
    // form's name with ".lock" added.
    const int lock = ::open(QFile::encodeName(path("f.lrm.lock")).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0); // another save holds the form

    // runCli returns only when the command has given up, so the lock is held during the whole
    // attempt.
    const CliResult blocked = runCli({"write", path("f.lrm"), "--photo", path("new.jpg")}, kNewForm);
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.err.find("正在其他窗口或程序中保存"), std::string::npos) << blocked.err;
    ::close(lock);
    ::unlink(QFile::encodeName(path("f.lrm.lock")).constData());
    EXPECT_EQ(snapshot(), before);

    // The same command succeeds once the lock is gone, which shows that nothing but the lock
    // stopped it before.
    EXPECT_EQ(runCli({"write", path("f.lrm"), "--photo", path("new.jpg")}, kNewForm).exitCode, 0);
    EXPECT_EQ(show(path("f.lrm"))["MemXingMing"], "NEW");
}

TEST_F(FilesSurviveTest, ASecondSaveDuringTheFirstLeavesOnePair)
{
    // The first save is held up between its two renames (strace delays its
    // second), and the second save runs in that gap: it must wait, not slip
    // its own pair in between.
    ASSERT_FALSE(QStandardPaths::findExecutable("strace").isEmpty()) << "strace is needed (Debian: strace)";
    // Width 60 against 40 in new.jpg tells afterwards which save the photo came from.
    writePicture(path("wide.jpg"), 60, Qt::blue);
    QProcess first;
    // The injected delay is in microseconds, so the second rename starts 1.5 seconds late. That is
    // the gap in which the other save is started.
    first.start("strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename", "-e",
                           "inject=rename:delay_enter=1500000:when=2", VELMORA_CLI, "write", path("f.lrm"),
                           "--photo", path("wide.jpg")});
    ASSERT_TRUE(first.waitForStarted());
    first.write(R"({"MemXingMing": "FIRST"})");
    first.closeWriteChannel();
    // "FIRST" in the form shows that the rename of the form is done. The loop polls at most 400
    // times for 25 ms, about 10 seconds, and goes on as soon as the text appears, because the gap
    // lasts only 1.5 seconds.
    for (int wait = 0; wait < 400 && !readAll(path("f.lrm")).contains("FIRST"); ++wait)
        first.waitForFinished(25); // lets the process read its input meanwhile
    ASSERT_TRUE(readAll(path("f.lrm")).contains("FIRST")) << "the first save did not reach its renames";

    const CliResult second = runCli({"write", path("f.lrm"), "--photo", path("new.jpg")}, kNewForm);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    const json form = show(path("f.lrm"));
    EXPECT_EQ(form["MemXingMing"], "NEW"); // the second save came after the first
    // A width of 60 here would mean a mixed pair: the form of the second save with the photo of
    // the first.
    EXPECT_EQ(form["photo"]["width"], 40); // with its own photo
}

// ---- where the photo goes ----

TEST_F(FilesSurviveTest, TheWriterReplacesThePhotoFileTheReaderFinds)
{
    // The photo is now found only under an extension in other letter case. A save that always
    // wrote f.Pic would leave two photo files side by side on a case-sensitive file system.
    ASSERT_TRUE(QFile::rename(path("f.Pic"), path("f.PIC")));
    ASSERT_EQ(runCli({"write", path("f.lrm"), "--photo", path("new.jpg")}, kNewForm).exitCode, 0);
    EXPECT_TRUE(QFile::exists(path("f.PIC")));
    EXPECT_FALSE(QFile::exists(path("f.Pic")));
    // Proves that f.PIC was given the new content and not merely left in place.
    EXPECT_EQ(show(path("f.lrm"))["photo"]["width"], 40);
}

TEST_F(FilesSurviveTest, ASaveThroughALinkKeepsItAndPutsThePhotoBesideTheTarget)
{
    QDir(dir_.path()).mkpath("links");
    // The target is resolved from inside links/, so "../f.lrm" is the form in the test's folder.
    ASSERT_TRUE(QFile::link("../f.lrm", path("links/f.lrm")));
    EXPECT_EQ(show(path("links/f.lrm"))["photo"]["kind"], "jpeg"); // read from beside the target

    ASSERT_EQ(runCli({"write", path("links/f.lrm"), "--photo", path("new.jpg")}, kNewForm).exitCode, 0);
    // Renaming a new file over the link's own name would replace the link with a plain file and
    // leave the target with its old content.
    EXPECT_TRUE(isSymbolicLink(path("links/f.lrm")));
    // The link is still the only entry, so no photo was put beside it.
    EXPECT_EQ(QDir(path("links")).entryList(QDir::Files | QDir::System), QStringList({"f.lrm"}));
    const json target = show(path("f.lrm"));
    EXPECT_EQ(target["MemXingMing"], "NEW");
    EXPECT_EQ(target["photo"]["width"], 40);
}

// A batch writes into the folder it is given and reads from the one it is
// given: a link planted there leads nowhere else.
TEST_F(FilesSurviveTest, ABatchFollowsNoLinkOutOfItsFolder)
{
    QDir(dir_.path()).mkpath("shared");
    QFile victim(path("victim.txt"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("victim");
    victim.close();
    // The link has exactly the name the export will choose: the date from --today, then the name
    // in the form, then ".docx". With any other name the export would simply create a new file and
    // the test would show nothing.
    ASSERT_TRUE(QFile::link("../victim.txt", path("shared/20261225张明远.docx")));
    const CliResult exported =
        runCli({"export", path("f.lrm"), "--out-dir", path("shared"), "--today", "20261225"});
    EXPECT_EQ(exported.exitCode, 1) << exported.err;
    EXPECT_NE(exported.err.find("是一个链接"), std::string::npos) << exported.err;
    // The target keeps its bytes, and the link itself must also remain: it is neither followed nor
    // replaced.
    EXPECT_EQ(readAll(path("victim.txt")), "victim");
    EXPECT_TRUE(isSymbolicLink(path("shared/20261225张明远.docx")));

    QDir(dir_.path()).mkpath("meeting/inner");
    ASSERT_TRUE(QFile::copy(path("f.lrm"), path("meeting/a.lrm")));
    ASSERT_TRUE(QFile::copy(path("f.lrm"), path("meeting/inner/b.lrm")));
    // Following "up" would list f.lrm and the other forms of the parent folder, and following
    // "inner-again" would list b.lrm a second time. Only a.lrm and inner/b.lrm may count, hence
    // the "2 forms" expected below.
    ASSERT_TRUE(QFile::link("..", path("meeting/up")));             // out of the folder
    ASSERT_TRUE(QFile::link("inner", path("meeting/inner-again"))); // inside it: listed once
    const CliResult roster = runCli({"roster", path("meeting"), "--recursive", "-o", path("r.csv")});
    EXPECT_EQ(roster.exitCode, 0) << roster.err;
    EXPECT_NE(roster.out.find(": 2 forms"), std::string::npos) << roster.out;
}

// ---- what killed runs leave ----

// A conversion's folder whose process is gone goes at the next conversion;
// one whose process lives, a fresh one and a link stay.
TEST_F(FilesSurviveTest, TheNextConversionRemovesFoldersOfKilledOnes)
{
    QDir tmp(path("tmp"));
    for (const char* folder : {"velmora-libreoffice-dead01", "velmora-libreoffice-live01",
                               "velmora-libreoffice-fresh1", "elsewhere"}) {
        ASSERT_TRUE(tmp.mkpath(folder));
        QFile copy(tmp.filePath(QString::fromLatin1(folder) + "/source.docx"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    }
    // The fresh folder gets no lock file on purpose: it stands for a conversion that has made its
    // folder but not yet its lock.
    for (const char* lock :
         {"velmora-libreoffice-dead01/.lock", "velmora-libreoffice-live01/.lock", "elsewhere/.lock"}) {
        QFile file(tmp.filePath(lock));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // "elsewhere" is old and its lock is free, so a cleanup that followed this link would find
    // every sign of a dead conversion and delete a folder that is not its own.
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere"), tmp.filePath("velmora-libreoffice-link01")));
    // All but the fresh one were made a while ago: a folder just made may
    // still be waiting for its lock.
    for (const char* folder : {"velmora-libreoffice-dead01", "velmora-libreoffice-live01", "elsewhere"}) {
        // The first entry is the access time, the second the modification time, both an hour back.
        // This must come after the files are made, since creating a file in a folder sets the
        // folder's modification time to now.
        const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(tmp.filePath(folder)).constData(), times, 0), 0);
    }
    ASSERT_TRUE(tmp.mkpath("velmora-libreoffice-young1"));
    // The temporary QFile closes at the end of the statement and leaves an empty, unlocked file.
    // Only its recent time sets this folder apart from the dead one.
    QFile(tmp.filePath("velmora-libreoffice-young1/.lock")).open(QIODevice::WriteOnly); // not locked yet
    QProcess holder; // a conversion still running: it holds its lock
    holder.start("flock",
                 {tmp.filePath("velmora-libreoffice-live01/.lock"), "-c", "echo held; exec sleep 60"});
    // "held" is printed only after flock has the lock, so waiting for output makes sure the lock
    // is taken before the cleanup runs.
    ASSERT_TRUE(holder.waitForReadyRead(20000));

    // The .doc output makes this export run a conversion, and TMPDIR points it at the prepared
    // folder.
    const CliResult run =
        runCli({"export", path("f.lrm"), path("f.doc"), "--today", "20261225"}, {}, {"TMPDIR=" + tmp.path()});
    holder.kill();
    holder.waitForFinished();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Exact equality also shows that the conversion removed its own folder. System is needed for
    // the listing to include links whatever they lead to.
    EXPECT_EQ(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"elsewhere", "velmora-libreoffice-fresh1", "velmora-libreoffice-link01",
                           "velmora-libreoffice-live01", "velmora-libreoffice-young1"}));
    // The link staying is not enough: the files behind it must not have been deleted through it
    // either.
    EXPECT_TRUE(QFile::exists(tmp.filePath("elsewhere/source.docx")));
}

// A roster killed before its file is in place leaves no scratch file.
TEST_F(FilesSurviveTest, AKilledRosterLeavesNoScratchFile)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("strace").isEmpty()) << "strace is needed (Debian: strace)";
    ASSERT_TRUE(QDir(dir_.path()).mkpath("tmp"));
    QProcess strace;
    // setProcessEnvironment replaces the whole environment, so TMPDIR is added to a copy of the
    // current one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", path("tmp"));
    strace.setProcessEnvironment(environment);
    // Killed at the link or rename that would put the roster in place (a
    // new file takes its name by a link, one that replaces by a rename).
    strace.start("strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=linkat,rename", "-e",
                            "inject=linkat,rename:signal=SIGKILL", VELMORA_CLI, "roster", path("f.lrm"), "-o",
                            path("r.xlsx")});
    ASSERT_TRUE(strace.waitForFinished(60000));
    EXPECT_FALSE(QFile::exists(path("r.xlsx")));
    // Hidden is included so that a scratch file with a leading dot would be noticed too.
    EXPECT_EQ(QDir(path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// What killed runs of this and earlier versions left goes as soon as a
// command uses the temporary folder (a roster's workbook), and only what is
// known to be ours and whose process is gone; a command that does not use
// it leaves the folder alone.
TEST_F(FilesSurviveTest, TheFirstUseOfTheTemporaryFolderRemovesWhatKilledRunsLeft)
{
    QDir tmp(path("tmp"));
    const auto makeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile file(tmp.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Only the modification time is changed; UTIME_OMIT leaves the access time alone. With
    // AT_SYMLINK_NOFOLLOW a link would get the new time itself instead of its target.
    const auto age = [&](const QString& name) { // an hour ago
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(tmp.filePath(name)).constData(), times,
                              AT_SYMLINK_NOFOLLOW),
                  0);
    };
    // The conversion folder of an earlier version: its profile, output and
    // temporary folders and the copy of the form's document.
    const auto oldConversion = [&](const QString& name, bool aged) {
        for (const char* inner : {"profile/user", "out", "tmp"})
            ASSERT_TRUE(tmp.mkpath(name + '/' + inner));
        makeFile(name + "/source.docx", "PK\3\4");
        // The times are set last because making the inner folders and source.docx renews those of
        // the folders around them. The empty string stands for the outer folder itself.
        if (aged)
            for (const char* inner : {"/profile", "/out", "/tmp", ""})
                age(name + inner);
    };
    oldConversion("velmora-cli-Ab3dE9", true);
    oldConversion("Velmora-Gui001", true);
    oldConversion("velmora-cli-Fresh1", false);       // may be running
    oldConversion("velmora-cli-Other1", true);        // holds more than ours:
    makeFile("velmora-cli-Other1/notes.txt", "mine"); // not known to be ours
    // Adding notes.txt renewed the folder's time. It is set back so that the extra file, not a
    // recent time, is what keeps the folder.
    age("velmora-cli-Other1");
    // The part after the prefix has seven characters where the names that are removed have six.
    oldConversion("velmora-cli-toolong", true); // no name of ours
    oldConversion("elsewhere", true);
    ASSERT_TRUE(QFile::link(tmp.filePath("elsewhere"), tmp.filePath("velmora-cli-link01")));
    ASSERT_TRUE(tmp.mkpath("velmora-libreoffice-dead01"));
    makeFile("velmora-libreoffice-dead01/.lock", {});
    age("velmora-libreoffice-dead01");
    // The next three files share one name pattern and are all new, so age does not decide here.
    // The first goes; the second stays because a process has it open, the third because it does
    // not start with the zip signature "PK\3\4".
    makeFile("velmora-cli.Xy12Ab", "PK\3\4 an old roster's workbook");
    makeFile("velmora-cli.Held01", "PK\3\4 a roster still running");
    makeFile("velmora-cli.Text01", "not a workbook");
    makeFile("velmora-scratch-dead01", "PK\3\4");
    age("velmora-scratch-dead01");
    QProcess holder; // an earlier version's roster, still running: it has the file open
    holder.start("flock", {tmp.filePath("velmora-cli.Held01"), "-c", "echo held; exec sleep 60"});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    const auto entries = [&] {
        // The plain sort compares character codes, unlike QDir's default order, which ignores
        // case. So "velmora-cli-" comes before "velmora-cli." in the expected text, and capitals
        // come before small letters.
        QStringList names = tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        names.sort();
        return names.join(' ').toStdString();
    };
    const std::string before = entries();

    // `show` has no need of the temporary folder, so even the entries that could be removed must
    // still be there afterwards.
    const CliResult shown = runCli({"show", path("f.lrm")}, {}, {"TMPDIR=" + tmp.path()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(entries(), before);

    const CliResult roster =
        runCli({"roster", path("f.lrm"), "-o", path("r.xlsx")}, {}, {"TMPDIR=" + tmp.path()});
    holder.kill();
    holder.waitForFinished();
    ASSERT_EQ(roster.exitCode, 0) << roster.err;
    // Five of the twelve entries are gone: the two old conversion folders, the dead LibreOffice
    // folder, the old workbook and the old scratch file. The roster's own scratch file must not
    // appear either.
    EXPECT_EQ(entries(), "elsewhere velmora-cli-Fresh1 velmora-cli-Other1 velmora-cli-link01 "
                         "velmora-cli-toolong velmora-cli.Held01 velmora-cli.Text01");
    EXPECT_TRUE(QFile::exists(tmp.filePath("elsewhere/source.docx")));
}

// ---- names ----

TEST_F(FilesSurviveTest, EveryCommandTakesTheRestAfterDoubleDashAsFiles)
{
    // With "set -e" the script stops at the first failing command, so the one exit code checked
    // below covers them all. Options stand before "--"; after it, names such as "-out.pdf" must
    // not be read as options. The value of -o begins with a dash as well.
    const CliResult run = runShell(R"(set -e
cp f.lrm ./-rf.lrm
echo "{}" | "$CLI" write -- -new.lrm
"$CLI" show -- -rf.lrm > /dev/null
"$CLI" check -- -rf.lrm > /dev/null
"$CLI" fix --spaces -- -rf.lrm > /dev/null
"$CLI" print -- -rf.lrm -out.pdf > /dev/null
"$CLI" export --today 20261225 -- -rf.lrm -out.docx
"$CLI" import -- -out.docx -imported.lrm 2> /dev/null
"$CLI" roster -o -roster.csv -- -rf.lrm -new.lrm > /dev/null
)",
                                   dir_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* made : {"-new.lrm", "-out.pdf", "-out.docx", "-imported.lrm", "-roster.csv"})
        EXPECT_TRUE(QFileInfo(path(made)).isFile()) << made;
}

TEST_F(FilesSurviveTest, ExportNamesOverTheLimitAreShortened)
{
    // 90 characters of three bytes each make 270 bytes, already more than the 255 a file name may
    // have, before the date and extension are added.
    const std::string name = QString(u'长').repeated(90).toStdString(); // 270 bytes
    ASSERT_EQ(runCli({"write", path("long.lrm")}, R"({"MemXingMing": ")" + name + R"("})").exitCode, 0);
    ASSERT_EQ(runCli({"write", path("long2.lrm")}, R"({"MemXingMing": ")" + name + R"("})").exitCode, 0);
    const CliResult run = runCli(
        {"export", path("long.lrm"), path("long2.lrm"), "--out-dir", path("out"), "--today", "20261225"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QStringList documents = QDir(path("out")).entryList(QDir::Files);
    // Both forms hold the same long name, so the shortened names must still differ; otherwise one
    // document would overwrite the other.
    ASSERT_EQ(documents.size(), 2);
    for (const QString& document : documents) {
        EXPECT_LE(QFile::encodeName(document).size(), 255);
        EXPECT_TRUE(document.startsWith("20261225长长长")) << document.toStdString();
        EXPECT_TRUE(document.endsWith(".docx"));
    }
}

TEST_F(FilesSurviveTest, NamesOfUpToTheLimitSaveWithTheirPhoto)
{
    // For 255 bytes the stem has 251: 83 characters of three bytes are 249, and 251 % 3 = 2 adds
    // "xx". A suffix of five bytes such as ".lock" still fits after a name of 249 bytes, but not
    // after one of 252 or 255, so a save cannot simply append to the form's name.
    for (int bytes : {249, 252, 255}) {
        // Three-byte characters and ASCII up to `bytes` with ".lrm".
        const QString stem =
            QString(u'长').repeated((bytes - 4) / 3) + QString("x").repeated((bytes - 4) % 3);
        const QString form = path(stem + ".lrm");
        ASSERT_EQ(QFile::encodeName(stem + ".lrm").size(), bytes);
        const CliResult written = runCli({"write", form, "--photo", path("new.jpg")}, kNewForm);
        ASSERT_EQ(written.exitCode, 0) << bytes << ": " << written.err;
        EXPECT_EQ(show(form)["photo"]["width"], 40) << bytes;
        // The two files are the form and its photo.
        EXPECT_EQ(QDir(dir_.path()).entryList({stem + "*"}, QDir::Files).size(), 2) << bytes; // no leftovers
    }
}

// The example's name in GBK bytes, as octal escapes for the shell's printf.
constexpr const char* kGbkName = R"(\325\305\303\367\324\266)";

TEST_F(FilesSurviveTest, GbkNamedFormsWorkInEveryCommand)
{
    // These bytes are not valid UTF-8 and would not survive the way through QString, so the files
    // are made and checked with std::filesystem on raw bytes.
    const std::string gbkStem = "\xD5\xC5\xC3\xF7\xD4\xB6";
    const std::filesystem::path folder(QFile::encodeName(dir_.path()).toStdString());
    std::filesystem::copy_file(folder / "f.lrm", folder / (gbkStem + ".lrm"));
    std::filesystem::copy_file(folder / "f.Pic", folder / (gbkStem + ".PIC"));

    // The shell's printf turns the octal escapes back into raw bytes, and every name is built from
    // $n. The order matters: `print .` runs while the folder holds just two forms, before the -2
    // and -3 forms are made, and later commands read what earlier ones wrote.
    const CliResult run = runShell(QStringLiteral(R"(set -e
n=$(printf '%1')
"$CLI" print . "$n-all.pdf" > printed.txt
"$CLI" roster . -o "$n-roster.csv" > /dev/null
"$CLI" show "$n.lrm" > shown.json
"$CLI" check "$n.lrm" f.lrm > checked.txt
"$CLI" print "$n.lrm" "$n.pdf" > /dev/null
"$CLI" export "$n.lrm" "$n.docx" --today 20240101 2> /dev/null
"$CLI" import "$n.docx" "$n-2.lrm" 2> /dev/null
"$CLI" write "$n-3.lrm" --photo new.jpg < shown.json 2> /dev/null
"$CLI" fix "$n-3.lrm" --punctuation > /dev/null
"$CLI" show "$n-2.lrm" > imported.json
)")
                                       .arg(kGbkName),
                                   dir_.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json shown = json::parse(readAll(path("shown.json")).toStdString());
    EXPECT_EQ(shown["MemXingMing"], "张明远");
    // The photo has the extension .PIC, so this covers the search in other letter case together
    // with a name in GBK.
    EXPECT_EQ(shown["photo"]["kind"], "jpeg");
    EXPECT_NE(readAll(path("checked.txt")).indexOf("张明远.lrm"), -1); // the name shown decoded
    EXPECT_NE(readAll(path("printed.txt")).indexOf("2 forms"), -1);    // the folder's forms, the GBK one too
    for (const char* made :
         {"-all.pdf", "-roster.csv", ".pdf", ".docx", "-2.lrm", "-2.Pic", "-3.lrm", "-3.Pic"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (gbkStem + made))) << made;
    // This photo has been through the export to .docx and the import back.
    EXPECT_EQ(json::parse(readAll(path("imported.json")).toStdString())["photo"]["kind"], "jpeg");
}

TEST_F(FilesSurviveTest, MessagesShowNamesDecodedAsGbkOrEscaped)
{
    // The byte \377 (0xFF) cannot be decoded as GBK, so it must appear as \xff. Neither file
    // exists; the test needs just the error messages that name them.
    const CliResult run =
        runShell(QStringLiteral(R"("$CLI" show "$(printf '%1').lrm"; "$CLI" show "$(printf 'x\377').lrm")")
                     .arg(kGbkName),
                 dir_.path());
    EXPECT_NE(run.err.find("张明远.lrm"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(R"(x\xff.lrm)"), std::string::npos) << run.err;
}

// ---- a full disk ----

// What a command prints is its result: a full disk under standard output
// fails the command instead of losing the output unsaid.
struct FullOutputCase {
    const char* name;
    const char* command;
    std::string message;
};

class FullOutputTest : public FilesSurviveTest, public testing::WithParamInterface<FullOutputCase> {};

TEST_P(FullOutputTest, FailsTheCommandAndSaysSo)
{
    // Opening /dev/full succeeds, but each write to it fails with ENOSPC, as on a full disk.
    // Output that sits in a buffer may meet the error only when it is flushed at the end.
    const CliResult run =
        runShell(QStringLiteral(R"("$CLI" %1 > /dev/full)").arg(GetParam().command), dir_.path());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

const std::string kNoOutput = "cannot write to standard output";

// In PrintSummary the PDF goes to a file and only the summary meets the full device. In PrintedPdf
// the "-" sends the PDF itself to standard output, and the system's reason is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Commands, FullOutputTest,
    testing::Values(FullOutputCase{"Show", "show f.lrm", kNoOutput},
                    FullOutputCase{"Check", "check f.lrm", kNoOutput},
                    FullOutputCase{"CheckAsJson", "check --json f.lrm", kNoOutput},
                    FullOutputCase{"Review", "review f.lrm", kNoOutput},
                    FullOutputCase{"PrintSummary", "print f.lrm out.pdf", kNoOutput},
                    FullOutputCase{"PrintedPdf", "print f.lrm -", std::strerror(ENOSPC)}),
    [](const testing::TestParamInfo<FullOutputCase>& info) { return std::string(info.param.name); });

TEST_F(FilesSurviveTest, AFullDiskGivesTheSystemsReasonAndKeepsTheFormerForm)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("strace").isEmpty()) << "strace is needed (Debian: strace)";
    // Runs the same save under strace with different options. -y prints the path behind each
    // descriptor, which lets the trace show which writes go into the test's folder. The exit code
    // is that of the traced command.
    const auto tracedWrite = [&](const QStringList& straceOptions) {
        QProcess strace;
        strace.start("strace",
                     QStringList{"-f", "-qq", "-y"} + straceOptions +
                         QStringList{VELMORA_CLI, "write", path("f.lrm"), "--photo", path("new.jpg")});
        strace.write(kNewForm);
        strace.closeWriteChannel();
        strace.waitForFinished(60000);
        return CliResult{strace.exitCode(), {}, strace.readAllStandardError().toStdString()};
    };
    // The first write into the form's folder is the one the disk refuses.
    ASSERT_EQ(tracedWrite({"-o", path("trace.log"), "-e", "trace=write"}).exitCode, 0);
    // Counts the write calls up to the first that names the test's folder. If that is the fourth,
    // `occurrence` is 4 and the second run makes just the fourth write fail.
    int occurrence = 0;
    for (const QByteArray& line : readAll(path("trace.log")).split('\n')) {
        if (!line.contains(" write("))
            continue;
        ++occurrence;
        if (line.contains(QFile::encodeName(dir_.path())))
            break;
    }
    // The trial run really saved, so the form and photo are removed and copied afresh. The log
    // goes too, as it would otherwise be part of the snapshot.
    QFile::remove(path("trace.log"));
    QFile::remove(path("f.lrm"));
    QFile::remove(path("f.Pic"));
    SetUp();
    const auto former = snapshot();

    // The trace goes to /dev/null this time, because a log file in the folder would make the final
    // comparison fail.
    const CliResult full = tracedWrite({"-o", "/dev/null", "-e", "trace=write", "-e",
                                        "inject=write:error=ENOSPC:when=" + QString::number(occurrence)});
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_NE(full.err.find(std::strerror(ENOSPC)), std::string::npos) << full.err;
    EXPECT_EQ(full.err.find("Unknown error"), std::string::npos) << full.err;
    EXPECT_EQ(snapshot(), former); // no temporary file left, the former pair whole
}

// ---- files that are no files ----

TEST_F(FilesSurviveTest, APipeOrFolderIsNoPhotoAndNoForm)
{
    ASSERT_TRUE(QFile::remove(path("f.Pic")));
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. A command that opened it like a normal file would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("f.Pic")).constData(), 0666), 0);
    QDir(dir_.path()).mkpath("folder.lrm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.lrm")).constData(), 0666), 0);

    // Puts a time limit on each command: one that hangs on a pipe is killed and gives -1, which
    // matches no expected exit code, so the test fails instead of standing still.
    const auto runBriefly = [](const QStringList& arguments) {
        QProcess process;
        process.start(VELMORA_CLI, arguments);
        process.closeWriteChannel();
        if (!process.waitForFinished(20000)) { // not a speed target: only a hang takes this long
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitCode();
    };
    EXPECT_EQ(json::parse(runCli({"show", path("f.lrm")}).out)["photo"], nullptr);
    // With a pipe in place of the photo the form counts as one without a photo, so printing and
    // exporting still succeed.
    EXPECT_EQ(runBriefly({"print", path("f.lrm"), path("o.pdf")}), 0);
    EXPECT_EQ(runBriefly({"export", path("f.lrm"), path("o.docx"), "--today", "20240101"}), 0);
    // A pipe or folder given as the form itself is an unusable input and gives 2, the same as a
    // missing file.
    EXPECT_EQ(runBriefly({"show", path("pipe.lrm")}), 2);
    EXPECT_EQ(runBriefly({"show", path("folder.lrm")}), 2);
    EXPECT_EQ(runBriefly({"check", path("pipe.lrm"), path("folder.lrm")}), 2);
}

} // namespace
