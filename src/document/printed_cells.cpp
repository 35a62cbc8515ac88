#include "document/printed_cells.h"

#include "base/text_helpers.h"

namespace velmora {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

} // namespace

GbkString printedSchools(std::string_view first, std::string_view second)
{
    const GbkString a = trim(first);
    const GbkString b = trim(second);
    if (!a.empty() && !b.empty())
        return a == b ? a : a + GbkString(kLineBreak) + b;
    return a + b;
}

// Dates typed with or without points: "1970.05" reads as "197005", where
// yearsBetween would take ".0" for the month.
GbkString printedAge(std::string_view birth, std::string_view reference)
{
    return yearsBetween(deleteAll(birth, '.'), deleteAll(reference, '.'));
}

} // namespace velmora
