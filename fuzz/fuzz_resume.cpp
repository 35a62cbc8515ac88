// The resume checker and both clean-up commands on arbitrary bytes: a report
// or a clear error, in bounded time.

#include "base/error.h"
#include "document/memory_form.h"
#include "resume/resume_checker.h"
#include "resume/resume_cleanup.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velmora;
    // The first line is the date of starting work, the rest the resume.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(bytes.find('\n'), bytes.size());
    MemoryForm form;
    form.setText("MemGongZuo", bytes.substr(0, split));
    form.setText("MemJianLi", bytes.substr(std::min(split + 1, bytes.size())));
    try {
        const GbkString report = checkResume(form);
        if (report.empty() || report != form.state.checkMessages)
            std::abort();
        // The findings are the report's messages, on lines in order.
        const std::vector<CheckFinding> findings = checkResumeFindings(form);
        const std::vector<GbkString> messages = checkReportMessages(report);
        if (form.state.checkMessages != report || findings.size() != messages.size())
            std::abort();
        for (std::size_t i = 0; i < findings.size(); ++i) {
            if (findings[i].message != messages[i])
                std::abort();
            for (const LineSpan& lines : findings[i].lines)
                if (lines.first < 0 || lines.first > lines.last)
                    std::abort();
        }
        replaceEnglishPunctuation(form);
        replaceResumeSpaces(form);
    } catch (const Error&) {
        // a match limit was reached: reported, not hung
    }
    return 0;
}
