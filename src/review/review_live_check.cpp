/*
 * Keeps the latest findings for a document and answers which of them concern a given control or
 * resume line. The base class decides when judge() runs; judge() replaces the whole list, and the
 * lookups filter it.
 */
#include "review/review_live_check.h"

#include "document/form_document.h"

#include <algorithm>

namespace velmora::review {

ReviewLiveCheck::ReviewLiveCheck(FormDocument& document, bool enabled, std::vector<std::string> disabledRules,
                                 QObject* parent)
    : LiveCheck(document, enabled, parent)
{
    options_.disabledRules = std::move(disabledRules);
}

void ReviewLiveCheck::setDisabledRules(std::vector<std::string> ids)
{
    // While the check is off the new list is only stored, and the next judge() uses it.
    options_.disabledRules = std::move(ids);
    if (isEnabled())
        checkNow();
}

bool ReviewLiveCheck::judge()
{
    // Today as the review runs: a form left open over midnight reckons anew.
    options_.today = QDate::currentDate();
    findings_ = reviewForm(document(), options_);
    return true;
}

QStringList ReviewLiveCheck::messagesOn(std::string_view control) const
{
    QStringList messages;
    // A finding can name several controls, so the same message may be returned for each of them.
    for (const Finding& finding : findings_)
        if (std::ranges::find(finding.fields, control) != finding.fields.end())
            messages << findingLine(finding);
    return messages;
}

QStringList ReviewLiveCheck::messagesOnResumeLine(int line) const
{
    // Lines count from 0, blank ones included, as readResume numbers them.
    QStringList messages;
    for (const Finding& finding : findings_)
        if (std::ranges::find(finding.resumeLines, line) != finding.resumeLines.end())
            messages << findingLine(finding);
    return messages;
}

} // namespace velmora::review
