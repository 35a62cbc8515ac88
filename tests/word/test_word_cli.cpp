// velmora-cli import and export, run as a user runs them.

#include "../cli/cli_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A substring test lets an expectation name one phrase without pinning down the rest of the
// output.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(WordCliTest, ExportThenImportGivesTheFormBack)
{
    QTemporaryDir dir;
    const QString docx = dir.filePath(QStringLiteral("form.docx"));
    // Passing the date keeps the printed ages independent of the day the test runs.
    const CliResult exported = runCli({"export", exampleForm(), docx, "--today", "20250615"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_TRUE(contains(exported.err, "写入Word成功"));

    const QString lrm = dir.filePath(QStringLiteral("back.lrm"));
    const CliResult imported = runCli({"import", docx, lrm});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_TRUE(QFileInfo::exists(lrm));
    // The import makes a companion back.Pic beside the form, named after it.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("back.Pic"))));

    // The saved form is read by a further run of the program, so the value must have reached the
    // disk.
    const CliResult shown = runCli({"show", lrm});
    EXPECT_TRUE(contains(shown.out, R"("MemXingMing": "张明远")")) << shown.out;
}

TEST(WordCliTest, FailuresSayWhyAndWriteNothing)
{
    QTemporaryDir dir;
    const QString lrm = dir.filePath(QStringLiteral("never.lrm"));
    QFile notWord(dir.filePath(QStringLiteral("table.docx")));
    ASSERT_TRUE(notWord.open(QIODevice::WriteOnly));
    // The file exists but is no zip archive, so the import gets past the check for existence and
    // fails while reading.
    notWord.write("not a package");
    notWord.close();

    struct Case {
        QStringList arguments;
        int exitCode;
        const char* said;
    };
    // Code 1 stands for an exchange that was tried and failed, code 2 for arguments refused
    // beforehand: an input that does not exist, or a date such as "2025" without month and day.
    const Case cases[] = {
        {{"import", notWord.fileName(), lrm}, 1, "导入Word失败"},
        {{"import", dir.filePath(QStringLiteral("missing.docx")), lrm}, 2, "不存在，请检查！"},
        {{"export", exampleForm(), dir.filePath(QStringLiteral("no/folder.docx"))}, 1, "写入Word失败"},
        {{"export", exampleForm(), dir.filePath(QStringLiteral("x.docx")), "--today", "2025"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString() << "\n" << result.err;
        EXPECT_TRUE(contains(result.err, c.said)) << result.err;
    }
    // The listing covers all four runs at once: neither never.lrm nor x.docx may be left behind,
    // not even half written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("table.docx")});
}

} // namespace
