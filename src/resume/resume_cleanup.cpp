/*
 * Repairs resume text by returning a corrected copy: punctuation is replaced, indented lines are
 * joined or blank lines are dropped. The form versions read the resume field and write the result
 * back.
 */
#include "resume/resume_cleanup.h"

#include "base/text_helpers.h"
#include "resume/check_text.h"
#include "resume/regular_expression.h"

#include <array>
#include <utility>

namespace velmora {

GbkString replaceEnglishPunctuation(std::string_view resume)
{
    static const std::array<std::pair<GbkString, GbkString>, 6> replacements{{
        {"(", gbk::fromUtf8("（")},
        {")", gbk::fromUtf8("）")},
        {":", gbk::fromUtf8("：")},
        {";", gbk::fromUtf8("；")},
        {gbk::fromUtf8("　"), "  "},
        {gbk::fromUtf8("—"), "-"},
    }};
    GbkString text(resume);
    // No replacement produces a character that another pair looks for, so the order of the pairs
    // does not matter.
    for (const auto& [from, to] : replacements)
        text = replaceAll(text, from, to);
    return text;
}

void replaceEnglishPunctuation(Form& form)
{
    form.setText("MemJianLi", replaceEnglishPunctuation(form.text("MemJianLi")));
}

GbkString replaceResumeSpaces(std::string_view resume)
{
    // "A \r\n  B" becomes "AB", while "A\r\nB" stays, since whitespace must follow the break.
    static const Regex brokenLine(R"re((\s*)\r\n(\s+))re");
    return brokenLine.replaceAll(resume, "");
}

void replaceResumeSpaces(Form& form)
{
    form.setText("MemJianLi", replaceResumeSpaces(form.text("MemJianLi")));
}

GbkString removeBlankLines(std::string_view resume)
{
    GbkString kept;
    for (std::string_view line : splitCheckLines(resume)) {
        const std::size_t start = std::size_t(line.data() - resume.data());
        std::size_t next = start + line.size();
        // Two separate tests let CR LF, a lone CR or a lone LF pass as one break, which then stays
        // or goes with its line.
        if (next < resume.size() && resume[next] == '\r')
            ++next;
        if (next < resume.size() && resume[next] == '\n')
            ++next;
        if (!trim(line).empty())
            kept += resume.substr(start, next - start);
    }
    return kept;
}

} // namespace velmora
