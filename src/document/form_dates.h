#pragma once

#include "document/form.h"

#include <span>
#include <string_view>

namespace velmora {

/// The controls that hold a year and month: birth, joining the party,
/// starting work, and the date for computing ages.
std::span<const std::string_view> yearMonthControls();

/// Stores every such control's date in the form's digits where its year
/// and month are plain (see normalizedYearMonth); other texts stay.
void normalizeFormDates(Form& form);

} // namespace velmora
