// The review as a whole: real forms pass, findings come in order, rules can
// be switched off, and the reference date is the one the form names.

#include "review/form_review.h"
#include "review/review_facts.h"

#include "../base/gbk_literal.h"
#include "document/field_table.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace velmora;
using namespace velmora::review;

namespace {

// Loads a fresh copy on each call, so a test may change fields without affecting another.
MemoryForm exampleForm()
{
    MemoryForm form;
    loadLrmTexts(form, QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm"));
    return form;
}

// A fixed day keeps ages and date limits from shifting with the clock. It matters where a form
// names no usable date of its own.
ReviewOptions options()
{
    ReviewOptions options;
    options.today = QDate(2025, 6, 15);
    return options;
}

// Turns findings into "rule: message" lines, so a failed comparison prints what was found and not
// just a count.
std::vector<std::string> messages(const std::vector<Finding>& findings)
{
    std::vector<std::string> texts;
    for (const Finding& finding : findings)
        texts.push_back(std::string(finding.rule->id) + ": " + finding.message.toStdString());
    return texts;
}

TEST(FormReview, ExampleFormPassesEveryRule)
{
    EXPECT_EQ(messages(reviewForm(exampleForm(), options())), std::vector<std::string>{});
}

// Every form the repository ships, in the examples and the fuzzing corpus,
// that can be read whole.
TEST(FormReview, ShippedFormsHaveNoError)
{
    int forms = 0;
    for (const char* folder : {"/examples", "/fuzz/corpus"}) {
        QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR) + folder, {"*.lrm"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            MemoryForm form;
            // Corpus files may be damaged on purpose. Those that throw while loading are skipped
            // and not counted.
            try {
                loadLrmTexts(form, path);
            } catch (const std::exception&) {
                continue; // a damaged seed of the fuzzer
            }
            ++forms;
            // Reminders are allowed here; an error in a shipped form means that either the form or
            // the rule is off.
            for (const Finding& finding : reviewForm(form, options()))
                EXPECT_NE(finding.severity(), Severity::Error)
                    << path.toStdString() << ": " << finding.message.toStdString();
        }
    }
    // Without this the test would pass on empty or missing folders, as the loop would have nothing
    // to check.
    EXPECT_GE(forms, 2);
}

TEST(FormReview, ErrorsComeFirstInTableOrder)
{
    MemoryForm form = exampleForm();
    // The fields are changed in the reverse of the order expected below, so that order can only
    // come from severity and the rule table. The count of three also shows that a birth month of
    // 13 draws no further findings from the rules that work with the birth date.
    form.setText("MemJianKang", "");          // 提醒 empty-field
    form.setText("MemXingBie", G("男性"));    // 错误 sex
    form.setText("MemShengYue", G("197513")); // 错误 date-format, before sex in the table
    const std::vector<Finding> findings = reviewForm(form, options());
    ASSERT_EQ(findings.size(), 3u) << testing::PrintToString(messages(findings));
    EXPECT_EQ(findings[0].rule->id, "date-format");
    EXPECT_EQ(findings[1].rule->id, "sex");
    EXPECT_EQ(findings[2].rule->id, "empty-field");
    const ReviewCounts counts = countFindings(findings);
    EXPECT_EQ(counts.errors, 2);
    EXPECT_EQ(counts.reminders, 1);
}

TEST(FormReview, MessagesNameTheFieldAndWhatToDo)
{
    MemoryForm form = exampleForm();
    // Born 1970.05, the person is 15 years and one month old in 1985.06. The father's 1975.01 is
    // later than the person's own birth, which family-age reports in the same words as too small a
    // gap.
    form.setText("MemRuDang", G("198506"));
    form.setText("MemShengRi3", G("197501"));
    const std::vector<Finding> findings = reviewForm(form, options());
    EXPECT_EQ(
        messages(findings),
        (std::vector<std::string>{
            "party-age: 入党时间1985.06时只有15岁（出生年月1970.05），不满18岁，请核对",
            "family-age: 家庭成员3（父亲张国华）出生于1975.01，本人出生于1970.05：父亲比本人年长不足15岁，"
            "请核对出生日期",
        }));
    ASSERT_EQ(findings.size(), 2u);
    // The field to correct comes first, and the one it was compared with follows.
    EXPECT_EQ(findings[1].fields, (std::vector<std::string_view>{"MemShengRi3", "MemShengYue"}));
}

TEST(FormReview, SwitchedOffRulesFindNothing)
{
    MemoryForm form = exampleForm();
    form.setText("MemXingBie", G("男性"));
    // A second fault from a rule left on: its finding must remain, so switching off "sex" cannot
    // silence the rest.
    form.setText("MemJianKang", "");
    ReviewOptions off = options();
    off.disabledRules = {"sex"};
    EXPECT_EQ(messages(reviewForm(form, off)),
              std::vector<std::string>{"empty-field: 健康状况未填写，请填写"});
}

TEST(FormReview, ResumeFindingsNameTheirLines)
{
    MemoryForm form = exampleForm();
    form.setText("MemJianLi", G("1988.09--1992.07  东江大学城市规划专业学习\r\n"
                                "1992.05--2015.04  东江市规划设计院技术员\r\n"
                                "2015.04--         东江市规划局副局长\r\n"));
    const std::vector<Finding> findings = reviewForm(form, options());
    ASSERT_EQ(findings.size(), 1u) << testing::PrintToString(messages(findings));
    EXPECT_EQ(findings[0].message.toStdString(),
              "简历第2行的经历从1992.05开始，早于上一段经历的结束1992.07，请核对两段经历的日期");
    // These line numbers count from 0, while the message counts from 1: 第2行 is index 1. The entry
    // that starts too early comes before the earlier one it runs into.
    EXPECT_EQ(findings[0].resumeLines, (std::vector<int>{1, 0})) << "the line to go to first";
}

// Two date fields as typed, then the date expected to be chosen and the control it came from. An
// empty control means that neither field gave a date and today was used.
struct ReferenceCase {
    const char* name;
    const char* filled;
    const char* computing;
    const char* date;
    std::string_view control;
};

class ReferenceDateCase : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceDateCase, IsTheFillingDateElseTheComputingDateElseToday)
{
    const ReferenceCase& c = GetParam();
    MemoryForm form;
    form.setText("MemTianBiao", c.filled);
    form.setText("MemJiSuan", c.computing);
    // Today is passed in, so the fallback rows can expect 2025.06 whenever the tests run.
    const ReferenceDate reference = referenceDate(form, QDate(2025, 6, 15));
    EXPECT_EQ(reference.date.shown().toStdString(), c.date);
    EXPECT_EQ(reference.control, c.control);
}

// An unreadable date counts as not given: 20241315 has month 13, so the computing date 202412 is
// used, and 2024.13 in turn gives way to today. A year alone is accepted as computing date and
// stays a year, shown as 2024 without a month.
INSTANTIATE_TEST_SUITE_P(
    Dates, ReferenceDateCase,
    testing::Values(ReferenceCase{"FillingDate", "20240315", "202412", "2024.03", "MemTianBiao"},
                    ReferenceCase{"FillingMonth", "2024.03", "202412", "2024.03", "MemTianBiao"},
                    ReferenceCase{"FillingDateInvalid", "20241315", "202412", "2024.12", "MemJiSuan"},
                    ReferenceCase{"ComputingYear", "", "2024", "2024", "MemJiSuan"},
                    ReferenceCase{"Today", "", "", "2025.06", ""},
                    ReferenceCase{"NeitherValid", "x", "2024.13", "2025.06", ""}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

// docs/review-rules.md describes every rule of the table, by its identifier.
TEST(ReviewRules, DocumentedEachWithExamples)
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/docs/review-rules.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const Rule& rule : reviewRules()) {
        // The identifier is a string view, which need not end in a null, so its length is passed
        // along.
        const QString heading =
            QStringLiteral("### `%1`").arg(QString::fromUtf8(rule.id.data(), rule.id.size()));
        const qsizetype at = text.indexOf(heading);
        ASSERT_GE(at, 0) << rule.id;
        // A section runs up to the next heading of the same level. The last rule has none after
        // it, and a length of -1 then takes the text to its end.
        const qsizetype next = text.indexOf(QStringLiteral("\n### "), at + 1);
        const QString section = text.mid(at, next < 0 ? -1 : next - at);
        EXPECT_TRUE(section.contains(QStringLiteral("不通过"))) << rule.id;
        EXPECT_TRUE(section.contains(QStringLiteral("通过："))) << rule.id;
        // The section must name the severity set in the table, so changing a rule's severity means
        // changing the document too.
        EXPECT_TRUE(section.contains(severityName(rule.severity))) << rule.id;
    }
}

TEST(ReviewRules, IdentifiersAreUniqueAndFieldsExist)
{
    std::set<std::string_view> ids;
    for (const Rule& rule : reviewRules()) {
        // insert reports false in second for an identifier already in the set, which catches
        // duplicates.
        EXPECT_TRUE(ids.insert(rule.id).second) << rule.id;
        EXPECT_FALSE(rule.fields.empty()) << rule.id;
        // A misspelt control name in the table has no field index and fails here.
        for (std::string_view field : rule.fields)
            EXPECT_TRUE(textFieldIndex(field)) << rule.id << " " << field;
        EXPECT_FALSE(rule.message.empty());
        EXPECT_FALSE(rule.why.empty());
    }
}

} // namespace
