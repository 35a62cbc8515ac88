#pragma once

#include "document/form.h"
#include "review/review_rules.h"

#include <QDate>

#include <string>
#include <vector>

namespace velmora::review {

struct ReviewOptions {
    /// The date the review falls back on when the form names none.
    QDate today = QDate::currentDate();
    /// Identifiers of the rules that are switched off.
    std::vector<std::string> disabledRules;
};

/// "审核全表": checks the whole form against the rules of the table and
/// returns what they found, every 错误 before every 提醒, each group in the
/// order of the table. Reads the form only.
std::vector<Finding> reviewForm(const Form& form, const ReviewOptions& options = {});

struct ReviewCounts {
    int errors = 0;
    int reminders = 0;
};

ReviewCounts countFindings(const std::vector<Finding>& findings);

/// "审核：2 处错误，3 处提醒", or "审核通过" when nothing was found.
QString reviewSummary(const ReviewCounts& counts);

/// A finding as a line of a report: "错误：入党时间1985.06时只有15岁……".
QString findingLine(const Finding& finding);

/// The summary, then a line a finding.
QString reviewReport(const std::vector<Finding>& findings);

} // namespace velmora::review
