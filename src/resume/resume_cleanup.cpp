#include "resume/resume_cleanup.h"

#include "base/text_helpers.h"
#include "resume/regular_expression.h"

#include <array>
#include <utility>

namespace velmora {

GbkString ReplaceEnglishPunctuation(std::string_view resume)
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
    for (const auto& [from, to] : replacements)
        text = ReplaceAll(text, from, to);
    return text;
}

void ReplaceEnglishPunctuation(Form& form)
{
    form.setText("MemJianLi", ReplaceEnglishPunctuation(form.text("MemJianLi")));
}

GbkString ReplaceResumeSpaces(std::string_view resume)
{
    static const Regex brokenLine(R"re((\s*)\r\n(\s+))re");
    return brokenLine.replaceAll(resume, "");
}

void ReplaceResumeSpaces(Form& form)
{
    form.setText("MemJianLi", ReplaceResumeSpaces(form.text("MemJianLi")));
}

} // namespace velmora
