/*
 * Reads dates typed into the form as a year and month, and counts the whole years between two
 * month counts. readFieldDate trims the text, cuts it into digit groups by its shape, and gives a
 * value only when every group passes its checks, so a caller never gets a half-read date.
 */
#include "review/review_dates.h"

namespace velmora::review {
namespace {

// An empty text fails too, so optional parts are tested for emptiness before they come here.
bool allAsciiDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

QString YearMonth::shown() const
{
    if (month == 0)
        return QString::number(year);
    return QStringLiteral("%1.%2").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

QStringView trimmedText(QStringView text)
{
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.mid(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    return text;
}

std::optional<YearMonth> readFieldDate(QStringView text, bool yearAlone)
{
    text = trimmedText(text);
    QStringView year, month, day;
    if (text.contains(u'.')) {
        // "1970.05" or "1970.05.15": every part of its own width.
        const auto parts = text.split(u'.');
        // A text with a point splits into at least two parts, so parts[1] exists. "1970." and
        // "1970.5" both fail on the width of the month.
        if (parts.size() > 3 || parts[0].size() != 4 || parts[1].size() != 2 ||
            (parts.size() == 3 && parts[2].size() != 2))
            return std::nullopt;
        year = parts[0];
        month = parts[1];
        if (parts.size() == 3)
            day = parts[2];
    } else if (text.size() == 6 || text.size() == 8) {
        year = text.first(4);
        month = text.mid(4, 2);
        if (text.size() == 8)
            day = text.mid(6, 2);
    } else if (text.size() == 4 && yearAlone) {
        year = text;
    } else {
        return std::nullopt;
    }
    if (!allAsciiDigits(year) || (!month.isEmpty() && !allAsciiDigits(month)) ||
        (!day.isEmpty() && !allAsciiDigits(day)))
        return std::nullopt;
    YearMonth date{year.toInt(), month.isEmpty() ? 0 : month.toInt()};
    // A written month "00" is refused here, since month 0 is kept for a year without a month.
    if (date.year < kFirstYear || (!month.isEmpty() && (date.month < 1 || date.month > 12)))
        return std::nullopt;
    // QDate knows the month lengths and leap years, so "19700229" fails. The day is only checked,
    // not returned.
    if (!day.isEmpty() && !QDate(date.year, date.month, day.toInt()).isValid())
        return std::nullopt;
    return date;
}

int wholeYears(int fromMonth, int toMonth)
{
    const int months = toMonth - fromMonth;
    // Rounds down on both sides of zero: 1970.06 to 1988.05 is 215 months and gives 17, while -1
    // month gives -1 and -13 gives -2. Plain division would turn -1 month into 0 and hide that
    // `to` lies before `from`.
    return months >= 0 ? months / 12 : -((-months + 11) / 12);
}

} // namespace velmora::review
