#include "review/review_live_check.h"

#include "document/form_document.h"

#include <algorithm>

namespace velmora::review {

ReviewLiveCheck::ReviewLiveCheck(FormDocument& document, bool enabled, std::vector<std::string> disabledRules,
                                 QObject* parent)
    : QObject(parent), document_(document)
{
    options_.disabledRules = std::move(disabledRules);
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, &ReviewLiveCheck::checkNow);
    // The rules read every field: any change starts the pause again.
    connect(&document_, &FormDocument::textChanged, this, [this] {
        if (enabled_)
            pause_.start();
    });
    setEnabled(enabled);
}

void ReviewLiveCheck::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_) {
        pause_.start();
        return;
    }
    pause_.stop();
    hasResult_ = false;
    findings_.clear();
    emit checked();
}

void ReviewLiveCheck::setDisabledRules(std::vector<std::string> ids)
{
    options_.disabledRules = std::move(ids);
    if (enabled_)
        checkNow();
}

void ReviewLiveCheck::checkNow()
{
    if (!enabled_)
        return;
    pause_.stop();
    // Today as the review runs: a form left open over midnight reckons anew.
    options_.today = QDate::currentDate();
    findings_ = reviewForm(document_, options_);
    hasResult_ = true;
    emit checked();
}

QStringList ReviewLiveCheck::messagesOn(std::string_view control) const
{
    QStringList messages;
    for (const Finding& finding : findings_)
        if (std::ranges::find(finding.fields, control) != finding.fields.end())
            messages << findingLine(finding);
    return messages;
}

QStringList ReviewLiveCheck::messagesOnResumeLine(int line) const
{
    QStringList messages;
    for (const Finding& finding : findings_)
        if (std::ranges::find(finding.resumeLines, line) != finding.resumeLines.end())
            messages << findingLine(finding);
    return messages;
}

} // namespace velmora::review
