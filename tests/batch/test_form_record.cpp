/*
 * Reads form files written by the fixtures into records and checks what a summary table shows for
 * them. A record holds the texts as printed, the results of the résumé check and the review, and,
 * for a file that cannot be read, the reason. The tests go from file to record to column text, so
 * a change in any of these steps shows up here.
 */
#include "batch/form_record.h"

#include "batch_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

TEST(FormRecord, ShowsTheFormAsPrinted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("周.lrm");
    // Only the second in-service school is replaced; the first one expected below comes from the
    // example form.
    writeForm(path, {{"MemShengYue", "1970.05"},
                     {"MemRuDang", "199206"},
                     {"MemQuanRiBiYe2", "东江大学城市规划专业"},
                     {"MemZaiZhiBiYe2", "党校经济管理专业"}});
    const FormRecord record = readFormRecord(path);
    ASSERT_FALSE(record.error) << record.error->toStdString();
    EXPECT_EQ(record.name, "张明远");
    EXPECT_EQ(record.birthMonth, "1970.05");
    EXPECT_EQ(record.joinedParty, "1992.06");
    // May 1970 to December 2024 makes 54 full years.
    EXPECT_EQ(record.age, "54"); // against 计算年龄时间 202412
    EXPECT_EQ(record.fullTimeSchools, "东江大学城市规划专业");
    EXPECT_EQ(record.inServiceSchools, "东江大学公共管理专业\n党校经济管理专业");
    EXPECT_EQ(record.label, "周.lrm");
    EXPECT_TRUE(record.modified.isValid());

    QStringList heads;
    for (const SummaryColumnSpec& column : summaryColumns())
        heads << summaryColumnHead(column.column);
    ASSERT_EQ(heads.size(), kSummaryColumnCount);
    EXPECT_EQ(
        heads.join(','),
        "序号,姓名,性别,出生年月,年龄,民族,籍贯,现任职务,拟任职务,拟免职务,简历检查,审核,修改时间,文件");
    // The row number is the caller's argument and no part of the record.
    EXPECT_EQ(summaryText(record, SummaryColumn::Number, 7), "7");
    EXPECT_EQ(summaryText(record, SummaryColumn::ProposedPost, 1), "东江市规划局局长");
    EXPECT_EQ(summaryText(record, SummaryColumn::File, 1), "周.lrm");
}

TEST(FormRecord, ResumeCheckPassesOrCountsFaults)
{
    QTemporaryDir dir;
    writeForm(dir.filePath("good.lrm"));
    writeForm(dir.filePath("bad.lrm"), {{"MemJianLi", "1988.09--1992.07  学习\r\n1992.7--  工作\r\n"}});
    const FormRecord good = readFormRecord(dir.filePath("good.lrm"));
    EXPECT_EQ(good.resumeCheckText(), "通过");
    const FormRecord bad = readFormRecord(dir.filePath("bad.lrm"));
    // The exact count is left open: there must be at least one fault, and the text must give the
    // same number as the field.
    ASSERT_GT(bad.resumeFaults, 0);
    EXPECT_EQ(bad.resumeCheckText(), QStringLiteral("%1 处问题").arg(bad.resumeFaults));
    // With false as second argument the check does not run, and its text is empty rather than a
    // pass.
    EXPECT_EQ(readFormRecord(dir.filePath("good.lrm"), false).resumeCheckText(), "");
}

TEST(FormRecord, ReviewCountsErrorsAndReminders)
{
    QTemporaryDir dir;
    writeForm(dir.filePath("good.lrm"));
    // The unchanged form passes, so the two errors and one reminder below all come from these
    // three texts.
    writeForm(dir.filePath("bad.lrm"), {{"MemXingBie", "男性"}, {"MemMinZu", "汉"}, {"MemJianKang", ""}});
    const FormRecord good = readFormRecord(dir.filePath("good.lrm"));
    EXPECT_EQ(good.reviewText(), "通过");
    const FormRecord bad = readFormRecord(dir.filePath("bad.lrm"));
    EXPECT_EQ(bad.reviewErrors, 2);
    EXPECT_EQ(bad.reviewReminders, 1);
    EXPECT_EQ(summaryText(bad, SummaryColumn::Review, 1), "2 处错误，1 处提醒");
    EXPECT_EQ(readFormRecord(dir.filePath("bad.lrm"), false).reviewText(), "");
}

TEST(FormRecord, UnreadableFormSaysWhy)
{
    QTemporaryDir dir;
    writeDamagedForm(dir.filePath("cut.lrm"));
    const FormRecord cut = readFormRecord(dir.filePath("cut.lrm"));
    ASSERT_TRUE(cut.error);
    // The résumé column carries the read error, so the reason shows in the table itself.
    EXPECT_EQ(cut.resumeCheckText(), "无法读取：第 2 项缺失");
    EXPECT_EQ(cut.name, ""); // nothing of a half-read form is shown
    EXPECT_EQ(summaryText(cut, SummaryColumn::File, 1), "cut.lrm");

    const FormRecord missing = readFormRecord(dir.filePath("missing.lrm"));
    ASSERT_TRUE(missing.error);
    // Only the start of the message is fixed here; the reason after it is left open.
    EXPECT_TRUE(missing.resumeCheckText().startsWith("无法读取："))
        << missing.resumeCheckText().toStdString();
}
