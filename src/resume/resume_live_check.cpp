#include "resume/resume_live_check.h"

#include "base/gbk.h"
#include "document/form_document.h"

#include <algorithm>
#include <exception>

namespace velmora {
namespace {

bool namesLine(const CheckFinding& finding, int line)
{
    return std::ranges::any_of(
        finding.lines, [line](const LineSpan& lines) { return lines.first <= line && line <= lines.last; });
}

} // namespace

ResumeLiveCheck::ResumeLiveCheck(FormDocument& document, bool enabled, QObject* parent)
    : QObject(parent), document_(document)
{
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMilliseconds);
    connect(&pause_, &QTimer::timeout, this, &ResumeLiveCheck::checkNow);
    // The check reads the resume and the date of starting work.
    connect(&document_, &FormDocument::textChanged, this, [this](std::string_view control) {
        if (enabled_ && (control == "MemJianLi" || control == "MemGongZuo"))
            pause_.start();
    });
    setEnabled(enabled);
}

void ResumeLiveCheck::setEnabled(bool enabled)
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
    failure_.clear();
    emit checked();
}

void ResumeLiveCheck::checkNow()
{
    if (!enabled_)
        return;
    pause_.stop();
    if (gbk::toUnicode(document_.text("MemJianLi")).trimmed().isEmpty()) {
        // A resume not yet written has nothing to say about: no result.
        hasResult_ = false;
        findings_.clear();
        failure_.clear();
        emit checked();
        return;
    }
    try {
        findings_ = checkResumeFindings(document_);
        failure_.clear();
    } catch (const std::exception& error) {
        // Too long or too tangled a text for the patterns: said in the status
        // bar, as "检查简历" would say it.
        findings_.clear();
        failure_ = QString::fromUtf8(error.what());
    }
    hasResult_ = true;
    emit checked();
}

QStringList ResumeLiveCheck::messagesOnLine(int line) const
{
    QStringList messages;
    for (const CheckFinding& finding : findings_)
        if (namesLine(finding, line))
            messages << gbk::toUnicode(finding.message);
    return messages;
}

bool ResumeLiveCheck::lineHasRule(int line, CheckRule rule) const
{
    return std::ranges::any_of(findings_, [&](const CheckFinding& finding) {
        return finding.rule == rule && namesLine(finding, line);
    });
}

} // namespace velmora
