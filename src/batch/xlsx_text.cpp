/*
 * Turns UTF-16 text into one XML element, appended to the caller's string in a single pass. Each
 * code unit leaves as an XML entity, as a hexadecimal escape or as UTF-8 bytes, and a surrogate
 * pair is joined first. The helpers only append or test; the loop alone decides which form a unit
 * takes.
 */
#include "batch/xlsx_text.h"

namespace velmora {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_x" four hex digits "_" at `at`.
bool readsAsEscape(QStringView text, qsizetype at)
{
    if (at + 7 > text.size() || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!isHexDigit(text[i]))
            return false;
    return true;
}

// Digits go highest first, always four: 0x0D becomes _x000D_.
void appendEscape(std::string& xml, char16_t unit)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    xml += "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        xml += kHex[(unit >> shift) & 0xF];
    xml += '_';
}

// Expects a whole code point, not half of a pair. U+66FE takes three bytes, E6 9B BE.
void appendUtf8(std::string& xml, char32_t c)
{
    if (c < 0x80) {
        xml += char(c);
    } else if (c < 0x800) {
        xml += char(0xC0 | (c >> 6));
        xml += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        xml += char(0xE0 | (c >> 12));
        xml += char(0x80 | ((c >> 6) & 0x3F));
        xml += char(0x80 | (c & 0x3F));
    } else {
        xml += char(0xF0 | (c >> 18));
        xml += char(0x80 | ((c >> 12) & 0x3F));
        xml += char(0x80 | ((c >> 6) & 0x3F));
        xml += char(0x80 | (c & 0x3F));
    }
}

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

void appendXlsxText(std::string& xml, QStringView text)
{
    // Without the attribute a reader may drop white space at either end of the text.
    const bool keepSpaces = !text.isEmpty() && (isXmlSpace(text.front()) || isXmlSpace(text.back()));
    xml += keepSpaces ? "<t xml:space=\"preserve\">" : "<t>";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'&':
            xml += "&amp;";
            continue;
        case u'<':
            xml += "&lt;";
            continue;
        case u'>':
            xml += "&gt;";
            continue;
        case u'_':
            // "_x0041_" is written as "_x005F_x0041_"; its last underscore starts no escape and
            // stays plain.
            if (readsAsEscape(text, i))
                appendEscape(xml, unit);
            else
                xml += '_';
            continue;
        default:
            break;
        }
        // Carriage return is escaped too, since an XML parser would turn a raw one into a line
        // feed.
        if (unit < 0x20 && unit != u'\t' && unit != u'\n') {
            appendEscape(xml, unit);
        } else if (unit == 0xFFFE || unit == 0xFFFF) {
            appendEscape(xml, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(xml, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            // The low half is already written; visited again, it would be escaped as a lone
            // surrogate.
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendEscape(xml, unit);
        } else {
            appendUtf8(xml, unit);
        }
    }
    xml += "</t>";
}

} // namespace velmora
