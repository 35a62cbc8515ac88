// velmora-cli review, run as a user runs it.

#include "../base/gbk_literal.h"
#include "../cli/cli_process.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;
using namespace velmora;

// Each test gets its own temporary folder, removed when the fixture is destroyed.
class ReviewCli : public testing::Test {
protected:
    // The example form with some fields changed, texts in UTF-8.
    QString form(const QString& name,
                 const std::vector<std::pair<std::string_view, std::string_view>>& changes)
    {
        // Starting from a form that passes the review means that the findings come from the
        // changes.
        MemoryForm memory;
        loadLrmTexts(memory, exampleForm());
        for (const auto& [control, text] : changes)
            memory.setText(control, G(text));
        const QString path = dir_.filePath(name);
        writeLrmFiles(memory, path);
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(ReviewCli, ExampleFormPasses)
{
    const CliResult result = runCli({"review", exampleForm()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // For a single form the verdict stands alone, without the path.
    EXPECT_EQ(result.out, "审核通过\n");
}

TEST_F(ReviewCli, FormsWithAnErrorExitOneAndAreNamedInArgumentOrder)
{
    // This form breaks one error rule and one reminder rule, which checks both counts and that the
    // error is printed before the reminder. The second form has the reminder alone, yet the run
    // exits with 1 because of the first.
    const QString wrong = form("wrong.lrm", {{"MemRuDang", "198506"}, {"MemJianKang", ""}});
    const QString remind = form("remind.lrm", {{"MemJianKang", ""}});
    const CliResult result = runCli({"review", wrong, remind});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, wrong.toStdString() +
                              "\n审核：1 处错误，1 处提醒\n"
                              "错误：入党时间1985.06时只有15岁（出生年月1970.05），不满18岁，请核对\n"
                              "提醒：健康状况未填写，请填写\n" +
                              remind.toStdString() +
                              "\n审核：0 处错误，1 处提醒\n提醒：健康状况未填写，请填写\n");

    const CliResult reminders = runCli({"review", dir_.filePath("remind.lrm")});
    EXPECT_EQ(reminders.exitCode, 0) << "a 提醒 is no fault of the form";
}

TEST_F(ReviewCli, JsonNamesRulesSeveritiesAndControls)
{
    const QString wrong = form("wrong.lrm", {{"MemRuDang", "198506"}});
    const QString missing = dir_.filePath("missing.lrm");
    // The missing file is in the middle, so its error entry must keep its place and the form after
    // it must still be reviewed.
    const CliResult result = runCli({"review", "--json", wrong, missing, exampleForm()});
    EXPECT_EQ(result.exitCode, 2) << "a file that cannot be read outweighs an error";
    const json out = json::parse(result.out);
    ASSERT_EQ(out.size(), 3u);
    // In nlohmann's brace syntax a list of pairs that start with a string becomes an object, and
    // other lists become arrays. The extra pair of braces around the finding therefore makes
    // "findings" an array with one object.
    EXPECT_EQ(out[0],
              json({{"file", wrong.toStdString()},
                    {"findings",
                     {{{"rule", "party-age"},
                       {"severity", "错误"},
                       {"fields", {"MemRuDang", "MemShengYue"}},
                       {"message", "入党时间1985.06时只有15岁（出生年月1970.05），不满18岁，请核对"}}}}}));
    EXPECT_EQ(out[1]["file"], missing.toStdString());
    EXPECT_FALSE(out[1]["error"].get<std::string>().empty());
    EXPECT_EQ(out[2], json({{"file", exampleForm().toStdString()}, {"findings", json::array()}}));
}

TEST_F(ReviewCli, TodayIsTheReferenceOfAFormWithoutDates)
{
    // With the computing date emptied, the day given by --today is the reference. The resume is
    // emptied as well, so that the work date 2025.07 has no career entries to contradict.
    const QString path =
        form("undated.lrm", {{"MemJiSuan", ""}, {"MemGongZuo", "202507"}, {"MemJianLi", ""}});
    const CliResult before = runCli({"review", path, "--json", "--today", "20250630"});
    const CliResult after = runCli({"review", path, "--json", "--today", "20250701"});
    // Reminders are left out, because the emptied fields raise some of their own and the test is
    // about the date error.
    auto rules = [](const CliResult& result) {
        std::vector<std::string> ids;
        const json out = json::parse(result.out);
        for (const json& finding : out[0]["findings"])
            if (finding["severity"] == "错误")
                ids.push_back(finding["rule"]);
        return ids;
    };
    EXPECT_EQ(before.exitCode, 1);
    // Dates are compared by month: 2025.07 is too late on 30 June and fits from 1 July on, though
    // the form itself is unchanged.
    EXPECT_EQ(rules(before), std::vector<std::string>{"date-after-reference"});
    EXPECT_EQ(after.exitCode, 0) << after.out;
}

TEST_F(ReviewCli, BadArgumentsAndDamagedFormsAreBadInput)
{
    EXPECT_EQ(runCli({"review"}).exitCode, 2);
    EXPECT_EQ(runCli({"review", exampleForm(), "--unknown"}).exitCode, 2);
    // Month 13 makes the value no date, and the command refuses it instead of falling back on the
    // real day.
    EXPECT_EQ(runCli({"review", exampleForm(), "--today", "20251301"}).exitCode, 2);

    const QString damaged = dir_.filePath("damaged.lrm");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"only\",\"three\",\"fields\"\r\n");
    file.close();
    const CliResult result = runCli({"review", damaged});
    // A form that cannot be read gives 2, which keeps it apart from the 1 of a form with errors.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("第 3 项缺失"), std::string::npos) << result.err;
}

} // namespace
