/*
 * Trims, searches, splits and converts the byte strings that forms hold, and works out years from
 * their dates. No state is shared: each function reads a view and returns a new value. Replacing
 * and the unquoted part of splitting advance by gbk::charLength, so the second byte of a
 * double-byte character is not mistaken for a delimiter or a match. The line and date functions
 * build on the simpler ones: splitLines on splitDelimited, and the date checks on ToInteger.
 */
#include "base/text_helpers.h"

#include <cstdlib>
#include <limits>

namespace velmora {
namespace {

constexpr char kNul = 0;
constexpr char kCr = 13;

bool isBlank(char byte) // what trimming removes
{
    // Without the cast, a platform with signed char would see the bytes from 128 up as negative
    // and trim Chinese text away.
    return static_cast<unsigned char>(byte) <= 32;
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

int hexValue(char byte)
{
    if (isDigit(byte))
        return byte - '0';
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    return -1;
}

} // namespace

std::size_t examinedLength(std::string_view text)
{
    const std::size_t nul = text.find(kNul);
    return nul == std::string_view::npos ? text.size() : nul;
}

// Both loops stop where begin meets end, so a text of blanks alone gives an empty string.
GbkString trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return GbkString(text.substr(begin, end - begin));
}

// Takes leading spaces, one sign, then decimal digits or hexadecimal ones after "$", "x" or "0x":
// " -12" gives -12 and "$1F" gives 31. Anything after the digits, even a space, makes the whole
// text fail.
std::optional<std::int32_t> ToInteger(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';

    int base = 10;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // Reached with nothing left for "", "-", "$" and "0x", which hold no digit.
    if (pos == text.size())
        return std::nullopt;

    // Accumulate the magnitude; one past INT32_MAX is allowed for "-2147483648".
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = base == 16 ? hexValue(text[pos]) : (isDigit(text[pos]) ? text[pos] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checked after every digit, so value is at most 2^31 before the next multiplication and
        // the 64-bit sum cannot overflow however long the text is.
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // The loop lets 2147483648 through for the sake of the negative case; without a minus sign it
    // is refused here.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Matches are sought only where a character begins, and inserted text is not searched again, so
// replacing "a" by "aa" ends. An empty oldText leaves the text unchanged.
GbkString replaceAll(std::string_view text, std::string_view oldText, std::string_view newText)
{
    GbkString result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!oldText.empty() && text.substr(pos, oldText.size()) == oldText) {
            result += newText;
            pos += oldText.size();
        } else {
            const std::size_t length = gbk::charLength(text, pos);
            result += text.substr(pos, length);
            pos += length;
        }
    }
    return result;
}

GbkString deleteAll(std::string_view text, char c)
{
    GbkString result;
    result.reserve(text.size());
    for (char byte : text)
        if (byte != c)
            result += byte;
    return result;
}

// True for an empty text as well; a caller that needs at least one digit must test for that
// itself.
bool isAllDigits(std::string_view text)
{
    for (char byte : text)
        if (!isDigit(byte))
            return false;
    return true;
}

// Filters only up to the first NUL or lead byte and copies the rest as it stands: "a1b2中c3"
// becomes "12中c3".
GbkString keepDigits(std::string_view text)
{
    GbkString result;
    std::size_t pos = 0;
    for (; pos < text.size() && text[pos] != kNul && !gbk::isLeadByte(text[pos]); ++pos)
        if (isDigit(text[pos]))
            result += text[pos];
    result += text.substr(pos);
    return result;
}

// Blanks end an unquoted item just as the delimiter does: with a comma, "a b,c" gives a, b and c,
// while "a,,b" gives a, an empty item and b. At most maxItems items are returned and the remaining
// text is dropped.
std::vector<GbkString> splitDelimited(std::string_view text, char delimiter, std::size_t maxItems)
{
    text = text.substr(0, examinedLength(text)); // a NUL ends the text
    const auto skipBlanks = [&](std::size_t& pos) {
        while (pos < text.size() && isBlank(text[pos]))
            ++pos;
    };

    std::vector<GbkString> items;
    std::size_t pos = 0;
    skipBlanks(pos);
    while (pos < text.size() && items.size() < maxItems) {
        GbkString item;
        if (text[pos] == '"') {
            const std::size_t start = ++pos;
            bool closed = false;
            // Copied a run between quotes at a time: the fields of a form
            // are thousands of bytes that every reader of a folder splits.
            for (std::size_t quote; (quote = text.find('"', pos)) != std::string_view::npos;) {
                item.append(text.substr(pos, quote - pos));
                pos = quote + 1;
                // A doubled quote stands for one quote inside the item: "a""b" is copied as the
                // run a, a quote, and the run b.
                if (pos < text.size() && text[pos] == '"') {
                    item += '"';
                    ++pos;
                    continue;
                }
                closed = true;
                break;
            }
            if (!closed) {
                // No closing quote: the rest of the text without its last byte.
                item = replaceAll(text.substr(start, text.size() - start - 1), "\"\"", "\"");
                pos = text.size();
            }
        } else {
            // Double-byte characters are stepped over whole: a second byte
            // equal to the delimiter does not end the item.
            const std::size_t start = pos;
            while (pos < text.size() && !isBlank(text[pos]) && text[pos] != delimiter)
                pos += gbk::charLength(text, pos);
            item = GbkString(text.substr(start, pos - start));
        }
        items.push_back(std::move(item));
        skipBlanks(pos);
        if (pos < text.size() && text[pos] == delimiter) {
            // The loop ends with the text, so the empty item after a final delimiter is added
            // here: "a," gives a and an empty item.
            if (pos + 1 == text.size() && items.size() < maxItems)
                items.emplace_back();
            ++pos;
            skipBlanks(pos);
        }
    }
    return items;
}

// Pads with empty strings, so callers may read the first two entries without checking the size. CR
// is itself a blank to splitDelimited, so empty lines outside quotes yield no entry.
std::vector<GbkString> splitLines(std::string_view text)
{
    std::vector<GbkString> lines = splitDelimited(text, kCr);
    while (lines.size() < 2)
        lines.emplace_back();
    return lines;
}

// Four bytes that are all 129 or more count as two double-byte characters and get two spaces
// between them; any other text comes back unchanged.
GbkString spaceTwoCharName(std::string_view text)
{
    if (text.size() != 4)
        return GbkString(text);
    for (char byte : text)
        if (!gbk::isLeadByte(byte))
            return GbkString(text);
    return GbkString(text.substr(0, 2)) + "  " + GbkString(text.substr(2));
}

// Breaks after the n-th character, a pair counting as one: with n = 3, "ab中c" is split after 中. A
// text with fewer characters, or an n below 1, leaves it unchanged.
GbkString insertLineBreakAt(std::string_view text, int n)
{
    // The simple count: bytes of 129 or more pair up with each other,
    // wherever they stand.
    int count = 0;
    bool halfCharacter = false;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (!gbk::isLeadByte(text[pos])) {
            ++count;
        } else if (halfCharacter) {
            ++count;
            halfCharacter = false;
        } else {
            halfCharacter = true;
            continue;
        }
        // Tested only once a character is complete, since the first half of a pair skips it; the
        // break therefore never falls between the two bytes of a counted pair.
        if (count == n)
            return GbkString(text.substr(0, pos + 1)) + "\r\n" + GbkString(text.substr(pos + 1));
    }
    return GbkString(text);
}

// "2020.05" and "20200517" both become "2020.05", and "2020" stays. A text that is not a number is
// returned without its dots; a number of any other length gives "****".
GbkString formatYearMonth(std::string_view text)
{
    const GbkString t = deleteAll(trim(text), '.');
    if (!ToInteger(t))
        return t;
    if (t.size() < 4)
        return "****";
    if (t.size() == 4)
        return t;
    if (t.size() == 6 || t.size() == 8)
        return t.substr(0, 4) + "." + t.substr(4, 2);
    return "****";
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// days_from_civil).
std::int64_t daysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before. For 1970-01-01 this gives year 1969, era 4, year of era 369 and
    // day 306, and the last line comes to 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - static_cast<int>(era * 400);
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "YYYYMM" to the day number of the month's first day, if both parts convert.
std::optional<std::int64_t> firstOfMonth(std::string_view yearMonth)
{
    const auto year = ToInteger(yearMonth.substr(0, 4));
    const auto month = ToInteger(yearMonth.substr(4));
    // The range check keeps the month formula within the values it holds for.
    if (!year || !month || *year < 1 || *year > 9999 || *month < 1 || *month > 12)
        return std::nullopt;
    return daysFromCivil(*year, *month, 1);
}

} // namespace

GbkString yearsBetween(std::string_view first, std::string_view second)
{
    if (trim(first).size() < 4 || trim(second).size() < 4)
        return {};
    // A bare year is completed to January in the first text and December in the second: "2000" and
    // "2010" become 200001 and 201012, 3987 days apart, giving "10". Longer texts are cut to six
    // bytes. The length test above ensures that firstOfMonth finds a month part.
    const GbkString a = (GbkString(first) + "01").substr(0, 6);
    const GbkString b = (GbkString(second) + "12").substr(0, 6);
    const auto from = firstOfMonth(a);
    const auto to = firstOfMonth(b);
    if (!from || !to)
        return {};
    // The absolute value lets the later date come first without a negative result.
    const std::int64_t days = std::llabs(*to - *from);
    return std::to_string(static_cast<std::int64_t>(static_cast<double>(days) / 365.25));
}

GbkString birthYearFromAge(std::string_view date, std::string_view age)
{
    // These tests keep std::stoi from throwing; age needs its own empty test because isAllDigits
    // accepts an empty text. "202005" with age "30" gives "1990".
    if (date.size() < 4 || !isAllDigits(date.substr(0, 4)) || age.empty() || age.size() > 3 ||
        !isAllDigits(age))
        return {};
    const int year = std::stoi(GbkString(date.substr(0, 4)));
    return std::to_string(year - std::stoi(GbkString(age)));
}

} // namespace velmora
