/*
 * Checks that a GBK report with \r\n breaks becomes a QString with \n breaks, whole if its
 * messages fit the limit, otherwise with a line counting those left out: limit 1 of 3 leaves 2.
 */
#include "resume/shortened_report.h"

#include "../base/gbk_literal.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const std::string kReport = G("简历检查结果：\r\n第一条\r\n第二条\r\n第三条\r\n(请仔细核对，以人工校核为准)");

TEST(shortenedReport, KeepsAReportWithinTheLimitWhole)
{
    const QString whole =
        QStringLiteral("简历检查结果：\n第一条\n第二条\n第三条\n(请仔细核对，以人工校核为准)");
    EXPECT_EQ(shortenedReport(kReport, 3), whole);
    EXPECT_EQ(shortenedReport(kReport, 100), whole);
}

TEST(shortenedReport, KeepsHeaderAndFooterAndCountsTheRest)
{
    EXPECT_EQ(shortenedReport(kReport, 1),
              QStringLiteral("简历检查结果：\n第一条\n……（另有 2 条未显示）\n(请仔细核对，以人工校核为准)"));
}

} // namespace
