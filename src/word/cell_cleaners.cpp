/*
 * Turns the raw text of a Word cell, GBK bytes with Word's control codes, into plain values.
 * cleanCellText and stripCellText each rewrite the control codes byte by byte and then trim both
 * ends through trimBlanks; normalizeCellText and compactCellText each build on one of them. Only
 * the first examinedLength bytes are rewritten, and the rest is appended as it stands before
 * trimming.
 */
#include "word/cell_cleaners.h"

#include "base/text_helpers.h"

#include <string_view>

namespace velmora {
namespace {

constexpr char kNul = 0;
constexpr char kBel = 7;
constexpr char kLf = 10;
constexpr char kCr = 13;

constexpr std::string_view kIdeographicSpace = "\xA1\xA1";

bool isAsciiBlank(char byte)
{
    // Through a signed char, GBK lead bytes such as 0xA1 would be negative and count as blank.
    return static_cast<unsigned char>(byte) <= ' ';
}

// Trims what Word shows as blank at both ends: ASCII spaces and control
// characters, and ideographic spaces, taken character by character so that
// the trail byte of another character is never mistaken for one.
GbkString trimBlanks(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = 0; // after the last character that is not blank
    bool leading = true;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = gbk::charLength(text, pos);
        const bool blank =
            length == 1 ? isAsciiBlank(text[pos]) : text.substr(pos, length) == kIdeographicSpace;
        if (leading && blank)
            begin = pos + length;
        else if (!blank)
            end = pos + length;
        leading = leading && blank;
        pos += length;
    }
    // For text that is all blank, end stays 0 while begin reaches the size, so the result is empty
    // rather than a wrapped length.
    return GbkString(text.substr(begin, end > begin ? end - begin : 0));
}

} // namespace

QString withBlanksAsSpaces(QString text)
{
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code == 0x00A0 || (code >= 0x2000 && code <= 0x200A) || code == 0x202F || code == 0x205F)
            c = QLatin1Char(' ');
    }
    return text;
}

GbkString cleanCellText(std::string_view text)
{
    const std::size_t examined = examinedLength(text);
    GbkString result;
    result.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < examined; ++pos) {
        const char byte = text[pos];
        if (byte == kCr) {
            // The end mark CR BEL loses its CR here and its BEL becomes a NUL, which trimBlanks
            // drops at the end: "A" CR "B" CR BEL gives "A" CR LF "B".
            if (pos + 1 < text.size() && text[pos + 1] == kBel)
                continue;
            result += kCr;
            result += kLf;
        } else if (byte == kBel) {
            result += kNul;
        } else {
            result += byte;
        }
    }
    result += text.substr(examined);
    return trimBlanks(result);
}

GbkString stripCellText(std::string_view text)
{
    const std::size_t examined = examinedLength(text);
    GbkString result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < examined; ++pos) {
        const char byte = text[pos];
        // Line ends vanish with nothing in their place, so "A" CR "B" gives "AB".
        if (byte == kCr || byte == kLf)
            continue;
        result += byte == kBel ? kNul : byte;
    }
    result += text.substr(examined);
    return trimBlanks(result);
}

GbkString normalizeCellText(std::string_view text)
{
    GbkString result = cleanCellText(text);
    result = replaceAll(result, "\xA1\xA1", "  "); // full-width space
    result = replaceAll(result, "\xA1\xAA", "--"); // em dash
    result = replaceAll(result, "\xA3\xAD", "--"); // full-width hyphen-minus
    return result;
}

GbkString compactCellText(std::string_view text)
{
    return deleteAll(stripCellText(text), ' ');
}

} // namespace velmora
