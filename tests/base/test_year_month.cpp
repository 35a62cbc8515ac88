/*
 * Checks that a typed date with a clear year and month is stored as six digits, and that other
 * texts are only trimmed.
 */
#include "base/year_month.h"

#include "gbk_literal.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(NormalizedYearMonth, PlainYearAndMonthBecomeDigits)
{
    // A one-digit month is padded, so "2000.7" becomes 200007, and a day after the month is
    // dropped. Month 13 or a two-digit year leaves the text as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"1979.03", "197903"},
        {"1979．03", "197903"},
        {"1979年03月", "197903"},
        {"1979年3月", "197903"},
        {"2000.7", "200007"},
        {" 1979-3 ", "197903"},
        {"1979/12", "197912"},
        {"１９７９．０３", "197903"},
        {"1979.03.15", "197903"},
        {"1979年3月15日", "197903"},
        // Already digits, or not clear: left for the review, trimmed.
        {"197903", "197903"},
        {"1979", "1979"},
        {"19790315", "19790315"},
        {"1979.13", "1979.13"},
        {"79.03", "79.03"},
        {"1979.003", "1979.003"},
        {"约1979年", "约1979年"},
        {"", ""},
        {"1979.", "1979."},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(normalizedYearMonth(G(typed)), G(stored)) << typed;
}
