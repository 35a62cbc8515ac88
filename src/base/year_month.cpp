/*
 * Turns a date typed with separators into the form's own digits for year and month. The trimmed
 * text is cut into groups of digits at the separators, and two or three groups shaped like year,
 * month and optional day are joined without the day. Every other text leaves by an early return,
 * trimmed but otherwise unchanged.
 */
#include "base/year_month.h"

#include "base/text_helpers.h"

#include <array>
#include <vector>

namespace velmora {

namespace {

// Double-byte separators of dates: "．", "－", "／", "年", "月", "日".
constexpr std::array<std::string_view, 6> kWideSeparators{"\xA3\xAE", "\xA3\xAD", "\xA3\xAF",
                                                          "\xC4\xEA", "\xD4\xC2", "\xC8\xD5"};

bool isSeparator(std::string_view character)
{
    if (character.size() == 1)
        return character == "." || character == "-" || character == "/" || character == " ";
    for (std::string_view separator : kWideSeparators)
        if (character == separator)
            return true;
    return false;
}

// The digit a character is, ASCII or full-width ("０" is A3 B0), or -1.
int digitOf(std::string_view character)
{
    if (character.size() == 1 && character[0] >= '0' && character[0] <= '9')
        return character[0] - '0';
    // Full-width digits differ only in their second byte, so B7 minus B0 gives 7.
    if (character.size() == 2 && character[0] == '\xA3' && character[1] >= '\xB0' && character[1] <= '\xB9')
        return character[1] - '\xB0';
    return -1;
}

} // namespace

GbkString normalizedYearMonth(std::string_view text)
{
    const GbkString trimmed = trim(text);
    // The last group is the one being filled. A separator opens another only when that one holds
    // digits, so "1979年 3月" gives "1979", "3" and an empty tail, dropped after the loop.
    std::vector<std::string> groups{""};
    for (std::size_t pos = 0; pos < trimmed.size();) {
        const std::string_view character =
            std::string_view(trimmed).substr(pos, gbk::charLength(trimmed, pos));
        pos += character.size();
        if (const int digit = digitOf(character); digit >= 0)
            groups.back() += static_cast<char>('0' + digit);
        else if (!isSeparator(character))
            return trimmed;
        else if (!groups.back().empty())
            groups.emplace_back();
    }
    if (groups.back().empty())
        groups.pop_back();
    // Digits alone are the form's own way already.
    if (groups.size() < 2 || groups.size() > 3 || groups[0].size() != 4 || groups[1].size() > 2)
        return trimmed;
    // One or two digits are left here, so stoi cannot throw; "3" becomes "03".
    const int month = std::stoi(groups[1]);
    if (month < 1 || month > 12 || (groups.size() == 3 && groups[2].size() > 2))
        return trimmed;
    return groups[0] + (month < 10 ? "0" : "") + std::to_string(month);
}

} // namespace velmora
