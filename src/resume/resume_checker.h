#pragma once

#include "document/form.h"

#include <string_view>
#include <vector>

namespace velmora {

/// "检查简历": checks the resume (MemJianLi) against the layout rules of the
/// form, with the date of starting work (MemGongZuo), and leaves the whole
/// report in form.state.CheckMessages, which it also returns. Changes no
/// field; showing the report is the caller's job. Throws velmora::Error only
/// for a text too large or too tangled for the patterns to finish.
GbkString CheckResume(Form& form);

/// The messages of a report that CheckResume made, in order; none when the
/// resume passed.
std::vector<GbkString> CheckReportMessages(std::string_view report);

/// Appends one message to form.state.CheckMessages, after a line feed (10)
/// unless the report is still empty.
void AddCheckMessage(Form& form, std::string_view message);

} // namespace velmora
