/*
 * Names fields for messages and prepares text for the checks to compare.
 */
#include "review/review_checks.h"

#include "document/field_table.h"

#include <algorithm>

namespace velmora::review {

QString fieldName(std::string_view control)
{
    QString name = fieldDisplayName(control);
    // "出生年月（岁）": the age's brackets belong to the printed form.
    if (const qsizetype bracket = name.indexOf(u'（'); bracket > 0)
        name.truncate(bracket);
    // A family column's name ends in the member's number: "出生日期3".
    const char last = control.empty() ? '\0' : control.back();
    // Control and name must end in the same digit, or the name stays as it is.
    if (last >= '1' && last <= '7' && name.endsWith(QChar(last)))
        return QStringLiteral("家庭成员") + name.back() + name.chopped(1);
    return name;
}

QStringView view(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size()));
}

QString withoutSpaces(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            result += c;
    return result;
}

QString outsideBrackets(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    int depth = 0;
    for (QChar c : text) {
        if (c == u'（' || c == u'(')
            ++depth;
        // Taken before the depth drops, so the closing bracket is blanked too.
        const bool inside = depth > 0;
        // A closing bracket without an opening one must not push the depth below 0, or the next
        // note would count as outside.
        if (c == u'）' || c == u')')
            depth = std::max(0, depth - 1);
        // One character in, one out: positions stay those of the original text.
        plain += inside || c == u'）' || c == u')' ? QChar(u' ') : c;
    }
    return plain;
}

} // namespace velmora::review
