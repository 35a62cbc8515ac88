// velmora-cli check and fix, run as a user runs them.

#include "../base/gbk_literal.h"
#include "../cli/cli_process.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"
#include "resume/resume_cleanup.h"
#include "resume_cases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using namespace velmora;

// Header, verdict and footer are separated by \r\n, and the footer has no break after it; the
// command adds the final \n that the tests append.
const std::string kPassedReport =
    "简历检查结果：\r\n太好了，通过检查，没有发现问题！\r\n(请仔细核对，以人工校核为准)";
// The two messages are separated by a bare \n, while the header and the last message end in \r\n.
// Both faults come from one entry, 1994.09--1993.01: it starts two months after 1994.07 and ends
// before it starts.
const std::string kFaultReport =
    "简历检查结果：\r\n从1994.07到1994.09日期空断\n起始日期1994.09大于结束日期1993.01\r\n"
    "(请仔细核对，以人工校核为准)";

// The fixture object is built anew for each test, so each gets its own folder, which is deleted
// with it. That lets the fix tests overwrite their forms freely.
class ResumeCli : public testing::Test {
protected:
    // Writes a form with just the three fields set here. The resume is given in UTF-8 and
    // converted, while workDate is stored as it comes, so it should be plain ASCII. The default
    // 199009 agrees with the 1990.09 at which the good resume starts.
    QString form(const QString& name, std::string_view resume, std::string_view workDate = "199009")
    {
        MemoryForm memory;
        memory.setText("MemXingMing", G("李明"));
        memory.setText("MemJianLi", G(resume));
        memory.setText("MemGongZuo", workDate);
        const QString path = dir_.filePath(name);
        writeLrmFiles(memory, path);
        return path;
    }

    // Reads the file back from disk, so a fix is judged by what was saved and not by what the
    // command printed.
    static GbkString resumeOf(const QString& path)
    {
        MemoryForm memory;
        loadLrmFile(memory, path);
        return memory.text("MemJianLi");
    }

    QTemporaryDir dir_;
};

TEST_F(ResumeCli, CheckPrintsTheReportAsItStands)
{
    const CliResult result = runCli({"check", exampleForm()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A single form's report comes without its path; with several forms, as below, the path stands
    // on a line before each report.
    EXPECT_EQ(result.out, kPassedReport + "\n");
}

TEST_F(ResumeCli, CheckOfSeveralFormsNamesEachInArgumentOrder)
{
    const QString good = form("good.lrm", "1990.09--1994.07  甲大学学习\r\n");
    const QString bad = form("bad.lrm", "1990.09--1994.07  甲大学学习\r\n1994.09--1993.01  乙局科员\r\n");
    // The faulty form goes first, so the output would differ if the command sorted by name or put
    // passed forms first. One faulty form is enough for exit code 1.
    const CliResult result = runCli({"check", bad, good});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, bad.toStdString() + "\n" + kFaultReport + "\n" + good.toStdString() + "\n" +
                              kPassedReport + "\n");
}

TEST_F(ResumeCli, CheckOfAFolderChecksItsFormsByName)
{
    const QString good = form("甲.lrm", "1990.09--1994.07  甲大学学习\r\n");
    const QString bad = form("乙.lrm", "1990.09--1994.07  甲大学学习\r\n1994.09--1993.01  乙局科员\r\n");
    // The subfolder has to exist before form() can write into it. Its form is absent from the
    // first, flat run and appears only with --recursive.
    QDir(dir_.path()).mkdir("下级");
    const QString nested = form("下级/丙.lrm", "1990.09--1994.07  甲大学学习\r\n");

    const CliResult result = runCli({"check", dir_.path()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, good.toStdString() + "\n" + kPassedReport + "\n" + bad.toStdString() + "\n" +
                              kFaultReport + "\n");

    const CliResult recursive = runCli({"check", dir_.path(), "--recursive", "--json"});
    ASSERT_EQ(recursive.exitCode, 1) << recursive.err;
    std::vector<std::string> files;
    for (const json& entry : json::parse(recursive.out))
        files.push_back(entry["file"]);
    // By name in pinyin order, the subfolder's form by its path: 甲, 下级/丙, 乙.
    EXPECT_EQ(files, (std::vector<std::string>{good.toStdString(), nested.toStdString(), bad.toStdString()}));

    // A folder without forms is no failure: the notice goes to the error stream, and standard
    // output stays empty for whoever reads the reports.
    QDir(dir_.path()).mkdir("空");
    const CliResult empty = runCli({"check", dir_.filePath("空")});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("没有LRM文件"), std::string::npos) << empty.err;
}

TEST_F(ResumeCli, CheckGivesEveryExampleItsExactReport)
{
    std::vector<CheckCase> cases = checkWorkedExamples();
    cases.insert(cases.end(), checkEdgeCases().begin(), checkEdgeCases().end());
    // One run takes all the cases, and the reports come back in argument order, so entry i belongs
    // to case i. The size is asserted first because the loop below indexes by it.
    QStringList arguments{"check", "--json"};
    for (std::size_t i = 0; i < cases.size(); ++i)
        arguments << form(QStringLiteral("case%1.lrm").arg(i), cases[i].resume, cases[i].workDate);

    const CliResult result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const json reports = json::parse(result.out);
    ASSERT_EQ(reports.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CheckCase& c = cases[i];
        EXPECT_EQ(reports[i]["report"], c.report()) << c.name;
        EXPECT_EQ(reports[i]["messages"], c.passed() ? json::array() : json(c.messages)) << c.name;
    }
}

TEST_F(ResumeCli, CheckAsJson)
{
    const QString good = form("good.lrm", "1990.09--1994.07  甲大学学习\r\n");
    const QString bad = form("bad.lrm", "1990.09--1994.07  甲大学学习\r\n1994.09--1993.01  乙局科员\r\n");
    const QString missing = dir_.filePath("missing.lrm");
    // The unreadable file stands between two good ones, which shows that the command carries on
    // after it and keeps its place in the array.
    const CliResult result = runCli({"check", "--json", good, missing, bad});
    EXPECT_EQ(result.exitCode, 2) << "a file that cannot be read outweighs a fault";
    EXPECT_NE(result.err.find(missing.toStdString()), std::string::npos);

    // The error text is copied from the actual output, so this comparison fixes the shape of the
    // array but not that wording. The check after it makes sure the text is not empty.
    const json expected = json::array({
        {{"file", good.toStdString()}, {"report", kPassedReport}, {"messages", json::array()}},
        {{"file", missing.toStdString()}, {"error", json::parse(result.out)[1]["error"]}},
        {{"file", bad.toStdString()},
         {"report", kFaultReport},
         {"messages", {"从1994.07到1994.09日期空断", "起始日期1994.09大于结束日期1993.01"}}},
    });
    EXPECT_EQ(json::parse(result.out), expected);
    EXPECT_FALSE(json::parse(result.out)[1]["error"].get<std::string>().empty());
}

TEST_F(ResumeCli, CheckOfADamagedFormIsBadInput)
{
    const QString damaged = dir_.filePath("damaged.lrm");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Items are counted from 0: the three fields are items 0 to 2, so the first one missing is
    // item 3.
    file.write("\"only\",\"three\",\"fields\"\r\n");
    file.close();
    const CliResult result = runCli({"check", damaged});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("第 3 项缺失"), std::string::npos) << result.err;
}

TEST_F(ResumeCli, FixGivesEveryExampleItsExactResult)
{
    for (const auto& [flag, cases] :
         {std::pair{"--punctuation", punctuationCases()}, {"--spaces", spacesCases()}}) {
        for (const CleanupCase& c : cases) {
            // The +2 skips the two dashes of the flag, so --spaces gives a file name starting with
            // "spaces" and the two sets of cases cannot overwrite each other.
            const QString path = form(QStringLiteral("%1%2.lrm").arg(flag + 2, c.name), c.before);
            const CliResult result = runCli({"fix", path, flag});
            EXPECT_EQ(result.exitCode, 0) << c.name << result.err;
            EXPECT_EQ(resumeOf(path), G(c.after)) << flag << " " << c.name;
        }
    }
}

TEST_F(ResumeCli, FixAppliesPunctuationBeforeSpaces)
{
    // With the spaces first the full-width space would keep the lines apart.
    const QString path = form("fix.lrm", "1990.09——1994.07  甲(学习)　\r\n  （其间:进修）\r\n");
    // The flags are given in the opposite order on purpose: the command has to fix the order
    // itself. The punctuation pass deals with the full-width space at the line end, after which
    // the space pass can close the break and the indent behind it.
    const CliResult result = runCli({"fix", path, "--spaces", "--punctuation"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(resumeOf(path), G("1990.09--1994.07  甲（学习）（其间：进修）\r\n"));
}

TEST_F(ResumeCli, FixWithOneCleanUp)
{
    // Both files hold the same text, so each result shows what the other clean-up would have
    // changed: the break stays under --punctuation, the ASCII brackets under --spaces.
    const QString punctuation = form("p.lrm", "A(1)\r\n  B");
    const QString spaces = form("s.lrm", "A(1)\r\n  B");
    EXPECT_EQ(runCli({"fix", punctuation, "--punctuation"}).exitCode, 0);
    EXPECT_EQ(runCli({"fix", spaces, "--spaces"}).exitCode, 0);
    EXPECT_EQ(resumeOf(punctuation), G("A（1）\r\n  B"));
    EXPECT_EQ(resumeOf(spaces), G("A(1)B"));
}

TEST_F(ResumeCli, FixLeavesThePhotoFileAlone)
{
    const QString path = dir_.filePath("example.lrm");
    const QString photo = dir_.filePath("example.Pic");
    ASSERT_TRUE(QFile::copy(exampleForm(), path));
    // The photo is copied beside the form under the same base name, so that the two belong
    // together when the form is saved.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.Pic"), photo));
    QFile photoFile(photo);
    ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly));
    const QByteArray photoBytes = photoFile.readAll();
    photoFile.close();

    const GbkString before = resumeOf(path);
    const CliResult result = runCli({"fix", path, "--spaces"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Proves that the form really was rewritten; without a change, an untouched photo would say
    // nothing.
    EXPECT_NE(resumeOf(path), before) << "the example's indented note joins its entry";
    EXPECT_EQ(resumeOf(path), replaceResumeSpaces(before));
    ASSERT_TRUE(photoFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(photoFile.readAll(), photoBytes);
}

TEST_F(ResumeCli, FixNeedsACleanUpAndAReadableForm)
{
    const QString path = form("fix.lrm", "A(1)");
    EXPECT_EQ(runCli({"fix", path}).exitCode, 2);
    EXPECT_EQ(runCli({"fix", dir_.filePath("missing.lrm"), "--spaces"}).exitCode, 2);

    const QString damaged = dir_.filePath("damaged.lrm");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is made of brackets, which --punctuation would replace, so any write-back would
    // show in the bytes read below.
    file.write("\"(\",\"(\"\r\n");
    file.close();
    EXPECT_EQ(runCli({"fix", damaged, "--punctuation"}).exitCode, 2);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\"(\",\"(\"\r\n")) << "a damaged form is never written back";
}

} // namespace
