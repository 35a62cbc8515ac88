/*
 * Checks the search for text in a report, which returns the page and object index of a hit or
 * nothing. The cases share one small report and cover matching, going on from an earlier hit and
 * search texts with nothing to look for.
 */
#include "print/report_search.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::report;

namespace {

// Two pages: a rectangle and two memos on the first, one memo on the second.
Report twoPages()
{
    Report report;
    report.pages.resize(2);
    const auto memo = [](const char* text) {
        auto object = std::make_unique<MemoObject>();
        object->setText(QString::fromUtf8(text));
        return object;
    };
    // A rectangle holds no text but still counts in the index, so the first memo is object 1.
    report.pages[0].objects.push_back(std::make_unique<RectObject>());
    report.pages[0].objects.push_back(memo("张  三"));
    report.pages[0].objects.push_back(memo("现 任 职 务\r\nAbc"));
    report.pages[1].objects.push_back(memo("张三丰"));
    return report;
}

TEST(findInReport, IgnoresSpacesAndLetterCase)
{
    const Report report = twoPages();
    EXPECT_EQ(findInReport(report, QStringLiteral("张三")), (ReportPlace{0, 1}));
    EXPECT_EQ(findInReport(report, QStringLiteral("现任职务")), (ReportPlace{0, 2}));
    EXPECT_EQ(findInReport(report, QStringLiteral("aBC")), (ReportPlace{0, 2}));
    EXPECT_EQ(findInReport(report, QStringLiteral("丰")), (ReportPlace{1, 0}));
    EXPECT_EQ(findInReport(report, QStringLiteral("李四")), std::nullopt);
}

TEST(findInReport, GoesOnBehindTheLastHitAndWrapsRound)
{
    const Report report = twoPages();
    // The search starts behind the given place. 张三 is also part of 张三丰 on the second page, and
    // from there the search wraps to the first.
    EXPECT_EQ(findInReport(report, QStringLiteral("张三"), ReportPlace{0, 1}), (ReportPlace{1, 0}));
    EXPECT_EQ(findInReport(report, QStringLiteral("张三"), ReportPlace{1, 0}), (ReportPlace{0, 1}));
    // The only hit is found again after itself.
    EXPECT_EQ(findInReport(report, QStringLiteral("职务"), ReportPlace{0, 2}), (ReportPlace{0, 2}));
}

TEST(findInReport, TextOfSpacesOnlyIsNotSearched)
{
    const Report report = twoPages();
    // Nothing, a plain space, and an ideographic space with a plain one. A tab, checked below,
    // does not count as blank.
    for (const QString& blank : {QString(), QStringLiteral(" "), QStringLiteral("　 ")}) {
        EXPECT_FALSE(isSearchable(blank));
        EXPECT_EQ(findInReport(report, blank), std::nullopt);
    }
    EXPECT_TRUE(isSearchable(QStringLiteral("\t")));
}

} // namespace
