#include "word/cell_cleaners.h"

#include "base/text_helpers.h"

namespace velmora {
namespace {

constexpr char kNul = 0;
constexpr char kBel = 7;
constexpr char kLf = 10;
constexpr char kCr = 13;

} // namespace

GbkString cleanCellText(std::string_view text)
{
    const std::size_t examined = examinedLength(text);
    GbkString result;
    result.reserve(text.size() + 8);
    for (std::size_t pos = 0; pos < examined; ++pos) {
        const char byte = text[pos];
        if (byte == kCr) {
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
    return trim(result);
}

GbkString stripCellText(std::string_view text)
{
    const std::size_t examined = examinedLength(text);
    GbkString result;
    result.reserve(text.size());
    for (std::size_t pos = 0; pos < examined; ++pos) {
        const char byte = text[pos];
        if (byte == kCr || byte == kLf)
            continue;
        result += byte == kBel ? kNul : byte;
    }
    result += text.substr(examined);
    return trim(result);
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
