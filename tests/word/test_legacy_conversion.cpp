// Legacy .doc through LibreOffice, and how a conversion is kept in bounds.

#include "word_test_support.h"

#include "base/error.h"
#include "base/gbk.h"
#include "document/memory_form.h"
#include "picture/photo_image.h"
#include "word/legacy_conversion.h"
#include "word/word_exchange.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace velmora {
namespace {

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    // Saves the old value before replacing it. The name is kept as a pointer and not copied, so it
    // must outlive the object; string literals do.
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name))
    {
        // qgetenv returns an empty array both for an unset variable and for an empty one, so this
        // has to be asked separately, and before qputenv sets the variable.
        had_ = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    // Puts the old value back, or removes the variable if there was none, so that later tests see
    // the environment unchanged.
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Exports a filled form to a binary .doc and imports that into an empty form. The values that come
// back must have survived LibreOffice in both directions.
TEST(LegacyConversionTest, DocRoundTripThroughLibreOffice)
{
    if (findLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // A temporary folder with a space in its name: the private profile's URL
    // must be percent-encoded or LibreOffice aborts.
    QTemporaryDir spaced(QDir::tempPath() + QStringLiteral("/velmora word XXXXXX"));
    // QDir::tempPath reads TMPDIR on Unix, so the conversions below work inside this folder.
    // Declared after the folder, the variable is restored before the folder is deleted.
    ScopedEnvironment tmp("TMPDIR", QFile::encodeName(spaced.path()));

    MemoryForm form;
    // The form holds its text in GBK, so Chinese text is converted on the way in and back again
    // for comparison. Plain digits are the same bytes in both encodings.
    form.setText("MemXingMing", gbk::fromUtf8("张明远"));
    form.setText("MemShengYue", "197005");
    form.setText("MemJianLi", gbk::fromUtf8("1988.09--1992.07  学习\r\n1992.07--2000.03  工作"));
    form.setText("MemShengRi1", "1972");
    // A fixed date keeps the result independent of the day the test runs; its year is the "2025"
    // expected in MemJiSuan after the import.
    form.state.todayText = "20250615";
    QImage photo(30, 40, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it must be filled before use.
    photo.fill(Qt::blue);
    form.setPhoto(photoFromImage(PhotoKind::Bitmap, photo));

    const QString doc = QDir(spaced.path()).filePath(QStringLiteral("张明远 form.doc"));
    test::RecordingSink sink;
    const WordExchangeResult exported = exportWordFile(form, doc, sink, {test::TemplatePath(), {}});
    ASSERT_TRUE(exported.succeeded) << exported.failure;
    QFile written(doc);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // These bytes begin a compound file. They show that a real binary document was written, not a
    // ZIP package under a .doc name.
    EXPECT_TRUE(written.read(8).startsWith("\xD0\xCF\x11\xE0"));

    // A second form makes sure that the values checked below come from the file.
    MemoryForm back;
    const WordExchangeResult imported = importWordFile(back, doc, sink);
    ASSERT_TRUE(imported.succeeded) << imported.failure << " " << testing::PrintToString(sink.messages);
    EXPECT_EQ(gbk::toUtf8(back.text("MemXingMing")), "张明远");
    EXPECT_EQ(back.text("MemShengYue"), "197005");
    EXPECT_EQ(back.text("MemJiSuan"), "2025");
    EXPECT_EQ(back.text("MemShengRi1"), "1972");
    EXPECT_EQ(back.text("MemJianLi"), form.text("MemJianLi"));
    EXPECT_TRUE(back.photo());
    // Export and import share this sink, and its one message is the export's: a successful import
    // adds none.
    EXPECT_EQ(sink.messages, (std::vector<std::string>{"写入Word成功"}));
    // The exported file may remain, so only folders are listed.
    EXPECT_TRUE(QDir(spaced.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "a conversion left its work folder behind";

    // The content decides, not the name: the binary document under a .docx name.
    const QString misnamed = QDir(spaced.path()).filePath(QStringLiteral("really a doc.docx"));
    ASSERT_TRUE(QFile::copy(doc, misnamed));
    MemoryForm again;
    ASSERT_TRUE(importWordFile(again, misnamed, sink).succeeded);
    EXPECT_EQ(again.text("MemJianLi"), form.text("MemJianLi"));
}

// LibreOffice draws the exported form's Chinese text in a Song face (a
// serif CJK face), not in a substitute sans face whose columns differ.
TEST(LegacyConversionTest, ExportNamesItsFontsSoLibreOfficeFindsASongFace)
{
    if (findLibreOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    MemoryForm form;
    form.setText("MemXingMing", gbk::fromUtf8("张明远"));
    form.setText("MemJianLi", gbk::fromUtf8("1988.09--1992.07  浙江大学建筑系学习"));
    const QString docx = dir.filePath(QStringLiteral("form.docx"));
    test::RecordingSink sink;
    ASSERT_TRUE(exportWordFile(form, docx, sink, {test::TemplatePath(), {}}).succeeded);
    // The font names are looked for in the raw bytes of the PDF. Two Song families are accepted,
    // since the fonts installed differ between machines.
    const std::string pdf = convertWithLibreOffice(docx, "pdf:writer_pdf_Export", "pdf");
    EXPECT_TRUE(pdf.find("SerifCJK") != std::string::npos || pdf.find("UMing") != std::string::npos)
        << "no Song face among the PDF's fonts";
    // A sans face fails the test even if a Song face is used beside it.
    EXPECT_EQ(pdf.find("SansCJK"), std::string::npos);
}

TEST(LegacyConversionTest, PackageUnderADocNameNeedsNoLibreOffice)
{
    QTemporaryDir dir;
    const QString doc =
        test::WriteFile(dir, QStringLiteral("really a docx.doc"), test::DocxWithBody(test::PlainFormBody()));
    // PATH now names a folder that holds nothing but the test document, so no LibreOffice can be
    // found through it. The import can then succeed only by reading the package itself, whatever
    // its extension says.
    ScopedEnvironment path("PATH", QFile::encodeName(dir.path()));
    MemoryForm form;
    test::RecordingSink sink;
    const WordExchangeResult result = importWordFile(form, doc, sink);
    EXPECT_TRUE(result.succeeded) << result.failure;
    EXPECT_EQ(form.text("MemDanWei7"), "r11c6");
}

TEST(LegacyConversionTest, MissingLibreOfficeIsNamed)
{
    QTemporaryDir dir;
    // The eight-byte signature of a compound file is enough to make this pass for a legacy
    // document, which needs a converter; the rest is never a real document.
    const QString doc =
        test::WriteFile(dir, QStringLiteral("old.doc"), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 legacy");
    ScopedEnvironment path("PATH", QFile::encodeName(dir.path()));
    MemoryForm form;
    test::RecordingSink sink;
    const WordExchangeResult result = importWordFile(form, doc, sink);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"导入Word失败"});
    EXPECT_NE(result.failure.find("未安装LibreOffice"), std::string::npos) << result.failure;

    const QString target = dir.filePath(QStringLiteral("new.doc"));
    // Writing a .doc needs the converter too. The sink already holds the import's message, so only
    // the last one is checked, and a failed export must not leave a target file.
    EXPECT_FALSE(exportWordFile(form, target, sink, {test::TemplatePath(), {}}).succeeded);
    EXPECT_EQ(sink.messages.back(), "写入Word失败");
    EXPECT_FALSE(QFileInfo::exists(target));
}

#ifdef Q_OS_UNIX
// Writes a shell script that stands in for LibreOffice and returns its path. The file needs the
// execute permission before it can be started, and it lasts only as long as the folder.
QString fakeSoffice(const QTemporaryDir& dir, const std::string& body)
{
    const QString path = test::WriteFile(dir, QStringLiteral("soffice"), "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A killed process may stay a zombie until its new parent reaps it.
bool running(int pid)
{
    // The state letter follows the command name, which is in parentheses and may itself contain
    // one, hence the search for the last. In "123 (sleep) S 1" that is index 10 and the state is
    // at index 12. Z marks a zombie, which counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end >= 0 && end + 2 < line.size() && line[end + 2] != 'Z';
    }
    // Reached when the process has no stat file. Signal 0 sends nothing and only tests whether the
    // process exists. Where /proc is available, the missing file already means that the process
    // has gone, so the answer is false.
    return ::kill(pid, 0) == 0 && !QFile::exists(QStringLiteral("/proc/self/stat"));
}

TEST(LegacyConversionTest, TimeLimitEndsTheWholeProcessGroup)
{
    QTemporaryDir dir;
    const QString pids = dir.filePath(QStringLiteral("pids"));
    ScopedEnvironment pidFile("VELMORA_TEST_PIDS", QFile::encodeName(pids));
    // The script records its own process id, starts a child that sleeps for 300 seconds, records
    // that id too and waits. Killing the script alone would leave the child running, which is what
    // this test detects.
    ConversionOptions options{fakeSoffice(dir, "echo $$ > \"$VELMORA_TEST_PIDS\"\n"
                                               "sleep 300 &\necho $! >> \"$VELMORA_TEST_PIDS\"\nwait"),
                              std::chrono::milliseconds(500), ConversionSandbox::Off};
    const QString input = test::WriteFile(dir, QStringLiteral("in.doc"), "x");

    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(convertWithLibreOffice(input, "docx:MS Word 2007 XML", "docx", options), Error);
    // Ten seconds is generous for a limit of 500 ms but far below the 300 seconds of sleep, so
    // waiting for the child would be noticed.
    EXPECT_LT(timer.elapsed(), 10000);

    QFile file(pids);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    // Both ids must have been written before the limit struck; otherwise the loop below would
    // prove nothing about the child.
    ASSERT_EQ(lines.size(), 2);
    for (const QByteArray& line : lines) {
        bool gone = false;
        // A killed process does not vanish at once, so each one is polled up to 50 times, 20 ms
        // apart, for about a second.
        for (int wait = 0; wait < 50 && !gone; ++wait, QThread::msleep(20))
            gone = !running(line.toInt());
        EXPECT_TRUE(gone) << "process " << line.toStdString() << " outlived the time limit";
    }
}

// A conversion killed at its time limit leaves nothing behind: not its
// private folder with the temporary files LibreOffice made there, nor the
// pipe LibreOffice keeps in the system's temporary folder.
TEST(LegacyConversionTest, KilledConversionLeavesNothingBehind)
{
    if (test::PythonWithDocx().isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("record"));
    // The script writes this file only after the pipe and the scratch file exist, so a complete
    // record means that there was something to clean up. Its three lines are the pipe, the scratch
    // file and the runtime folder.
    ScopedEnvironment recordFile("VELMORA_TEST_RECORD", QFile::encodeName(record));
    // Makes what LibreOffice makes, the pipe named after a digest of its
    // profile URL, then waits to be killed.
    const QString soffice =
        test::WriteFile(dir, QStringLiteral("soffice"), "#!" + test::PythonWithDocx().toStdString() + R"(
import hashlib, os, socket, sys, tempfile, time
url = next(a for a in sys.argv if a.startswith("-env:UserInstallation=")).split("=", 1)[1]
digest = "".join("%x" % b for b in hashlib.md5(url.encode("utf-16-le")).digest())
pipe = "/tmp/OSL_PIPE_%d_SingleOfficeIPC_%s" % (os.getuid(), digest)
server = socket.socket(socket.AF_UNIX)
server.bind(pipe)
scratch = tempfile.mkstemp()[1]
with open(os.environ["VELMORA_TEST_RECORD"], "w") as out:
    out.write(pipe + "\n" + scratch + "\n" + os.environ["XDG_RUNTIME_DIR"] + "\n")
time.sleep(300)
)");
    QFile::setPermissions(soffice, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The limit is longer than in the test above because Python has to start and write its record
    // before it is killed.
    const ConversionOptions options{soffice, std::chrono::milliseconds(1500), ConversionSandbox::Off};
    EXPECT_THROW(convertBytesWithLibreOffice("x", "doc", "docx:MS Word 2007 XML", "docx", options), Error);

    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the conversion did not start";
    const QList<QByteArray> paths = file.readAll().trimmed().split('\n');
    ASSERT_EQ(paths.size(), 3);
    // mkstemp names begin with "tmp", so a file made directly in the system's folder would match
    // this prefix.
    EXPECT_FALSE(paths[1].startsWith(QFile::encodeName(QDir::tempPath()) + "/tmp"))
        << "temporary files went to the system's folder";
    // The pipe lies in /tmp, outside the private folder, so deleting that folder would not be
    // enough to remove it.
    for (const QByteArray& path : paths)
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(path))) << path.toStdString() << " was left behind";
}

TEST(LegacyConversionTest, ExitWithoutOutputIsAFailure)
{
    QTemporaryDir dir;
    // The script reports success at once, well within ten seconds, so neither its exit status nor
    // the time limit can cause the error. Only the missing output file can.
    const ConversionOptions options{fakeSoffice(dir, "exit 0"), std::chrono::seconds(10)};
    const QString input = test::WriteFile(dir, QStringLiteral("in.doc"), "x");
    try {
        convertWithLibreOffice(input, "docx:MS Word 2007 XML", "docx", options);
        FAIL() << "a conversion without output succeeded";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("LibreOffice无法转换该文档"), std::string::npos)
            << error.what();
    }
}
#endif

} // namespace
} // namespace velmora
