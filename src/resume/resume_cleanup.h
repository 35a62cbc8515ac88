#pragma once

#include "document/form.h"

#include <string_view>

namespace velmora {

/// "替换英文字符": "(", ")", ":", ";" become "（", "）", "：", "；"; a
/// full-width space becomes two spaces and an em dash one "-", so that a
/// connector of two em dashes becomes "--". Whole characters only.
GbkString replaceEnglishPunctuation(std::string_view resume);
/// The same on the resume (MemJianLi) of the form.
void replaceEnglishPunctuation(Form& form);

/// "替换简历空格": removes every line break that whitespace follows, together
/// with the whitespace around it, so an indented continuation line joins the
/// line above and blank lines disappear.
GbkString replaceResumeSpaces(std::string_view resume);
/// The same on the resume (MemJianLi) of the form.
void replaceResumeSpaces(Form& form);

/// "删除空行", the live check's fix of a blank line: removes every line that
/// holds nothing but whitespace, with its line break. Unlike "替换简历空格" it
/// never joins a line onto the one above.
GbkString removeBlankLines(std::string_view resume);

} // namespace velmora
