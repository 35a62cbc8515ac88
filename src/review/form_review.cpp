/*
 * Runs the table of rules over a form and puts the findings into words. reviewForm reads the facts
 * once and hands them to each enabled rule, whose report adds to one shared list. The other
 * functions work on that list alone: countFindings feeds reviewSummary, and reviewReport joins the
 * summary with a findingLine for each finding.
 */
#include "review/form_review.h"

#include "review/review_facts.h"

#include <algorithm>

namespace velmora::review {

std::vector<Finding> reviewForm(const Form& form, const ReviewOptions& options)
{
    const ReviewFacts facts(form, options.today);
    std::vector<Finding> findings;
    for (const Rule& rule : reviewRules()) {
        if (std::ranges::find(options.disabledRules, rule.id) != options.disabledRules.end())
            continue;
        RuleReport report(rule, findings);
        rule.check(facts, report);
    }
    // std::stable_partition: clang 14 cannot take std::ranges' result from libstdc++ 12.
    std::stable_partition(findings.begin(), findings.end(),
                          [](const Finding& f) { return f.severity() == Severity::Error; });
    return findings;
}

ReviewCounts countFindings(const std::vector<Finding>& findings)
{
    ReviewCounts counts;
    // The conditional picks the counter itself, not a copy, so the increment lands in counts.
    // Whatever is not an Error counts as a reminder.
    for (const Finding& finding : findings)
        ++(finding.severity() == Severity::Error ? counts.errors : counts.reminders);
    return counts;
}

QString reviewSummary(const ReviewCounts& counts)
{
    if (counts.errors == 0 && counts.reminders == 0)
        return QStringLiteral("审核通过");
    return QStringLiteral("审核：%1 处错误，%2 处提醒").arg(counts.errors).arg(counts.reminders);
}

QString findingLine(const Finding& finding)
{
    return severityName(finding.severity()) + u'：' + finding.message;
}

QString reviewReport(const std::vector<Finding>& findings)
{
    QStringList lines{reviewSummary(countFindings(findings))};
    for (const Finding& finding : findings)
        lines << findingLine(finding);
    return lines.join(u'\n');
}

} // namespace velmora::review
