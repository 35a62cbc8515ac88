/*
 * Rewrites the year-and-month controls of any Form into digits, storing a text only when it really
 * changes.
 */
#include "document/form_dates.h"

#include "base/text_helpers.h"
#include "base/year_month.h"

#include <array>

namespace velmora {

std::span<const std::string_view> yearMonthControls()
{
    static constexpr std::array<std::string_view, 4> controls{"MemShengYue", "MemRuDang", "MemGongZuo",
                                                              "MemJiSuan"};
    return controls;
}

void normalizeFormDates(Form& form)
{
    for (std::string_view control : yearMonthControls()) {
        const GbkString text = form.text(control);
        // A result that is empty or holds anything but digits is dropped, and the control keeps
        // what the user entered.
        if (const GbkString normalized = normalizedYearMonth(text);
            normalized != text && !normalized.empty() && isAllDigits(normalized))
            form.setText(control, normalized);
    }
}

} // namespace velmora
