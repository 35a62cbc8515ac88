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
    : LiveCheck(document, enabled, parent)
{
}

bool ResumeLiveCheck::reads(std::string_view control) const
{
    return control == "MemJianLi" || control == "MemGongZuo";
}

bool ResumeLiveCheck::judge()
{
    forget();
    // A resume not yet written has nothing to say about: no result.
    if (gbk::toUnicode(document().text("MemJianLi")).trimmed().isEmpty())
        return false;
    try {
        findings_ = checkResumeFindings(document());
    } catch (const std::exception& error) {
        // Too long or too tangled a text for the patterns: said in the status
        // bar, as "检查简历" would say it.
        failure_ = QString::fromUtf8(error.what());
    }
    return true;
}

void ResumeLiveCheck::forget()
{
    findings_.clear();
    failure_.clear();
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
