#pragma once

#include "base/gbk.h"

#include <string_view>

namespace velmora {

/// A date as the form keeps it, in digits ("197903", a year "1979"), when
/// the text gives its year and month plainly: "1979.03", "1979．3",
/// "1979-03", "1979/3", "1979年03月", "1979.03.15", full-width digits too.
/// Any other text (digits already, an unclear or impossible date, other
/// words) is returned trimmed but otherwise as it is, for the review to
/// flag.
GbkString normalizedYearMonth(std::string_view text);

} // namespace velmora
