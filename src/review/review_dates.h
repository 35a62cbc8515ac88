#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora::review {

/// A year and month as a date of the form holds it; month 0 when only the
/// year is written (a family member's year of birth taken from a Word
/// document, a year for computing ages).
struct YearMonth {
    int year = 0;
    int month = 0; ///< 1 to 12, or 0 for the year alone

    /// Months since the start of year 0 of the date's first and last month:
    /// a year alone spans January to December.
    int firstMonth() const { return year * 12 + (month ? month - 1 : 0); }
    int lastMonth() const { return year * 12 + (month ? month - 1 : 11); }

    /// "1970.05", or "1970" for a year alone.
    QString shown() const;

    static YearMonth fromDate(QDate date) { return {date.year(), date.month()}; }
};

/// The first year a date of the form may name.
inline constexpr int kFirstYear = 1900;

/// A date field's text, trimmed as the form trims (bytes of 32 or less at
/// either end): "197005", "1970.05", "19700515" or "1970.05.15", and with
/// `yearAlone` also "1970"; a year from 1900, a month 01 to 12, a day that
/// the month has. Nothing for any other text, the empty one included.
std::optional<YearMonth> readFieldDate(QStringView text, bool yearAlone = false);

/// The text with the characters of 32 or less at either end removed (the
/// full-width space stays, as the form's trimming keeps it).
QStringView trimmedText(QStringView text);

/// The whole years from `from` to `to` (negative when `to` lies before),
/// reckoned in months: 18 years to the month is 18.
int wholeYears(int fromMonth, int toMonth);

} // namespace velmora::review
