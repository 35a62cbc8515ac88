#pragma once

#include "review/review_dates.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace velmora::review {

/// A date as the resume writes it, read leniently: the year and month of
/// "1994.07", and also of "１９９４．０７", "1994/07", "1994年7月" or "199407",
/// so that the review can name the right form.
struct ResumeDate {
    QString written; ///< the characters of the date as they stand
    int year = 0;
    int month = 0; ///< as written: 0 or 13 stay what they are

    /// A year from 1900 and a month 01 to 12.
    bool valid() const { return year >= kFirstYear && month >= 1 && month <= 12; }
    /// Written as the form writes dates: four ASCII digits, ".", two digits.
    bool proper() const;
    YearMonth yearMonth() const { return {year, month}; }
    /// The date as the form writes it, "1994.07".
    QString properForm() const { return yearMonth().shown(); }
};

/// One line of the resume, as the resume box counts lines (at CR LF, a lone
/// CR, a lone LF).
struct ResumeLine {
    enum class Kind {
        Blank,        ///< nothing but spaces
        Dated,        ///< begins with a date (after spaces, if any)
        Continuation, ///< indented, or a note in parentheses that continues the line above
        Unindented,   ///< text at the line's start without a date
    };
    Kind kind = Kind::Blank;
    QString text;
    // A dated line: its start date when one could be read, the connector
    // after it ("--"), the end date, and the text after the dates.
    std::optional<ResumeDate> start;
    QString connector;
    std::optional<ResumeDate> end;
    QString body;
};

/// An entry: a dated line with the continuation lines after it.
struct ResumeEntry {
    int firstLine = 0; ///< the dated line, a line number of the resume from 0
    int lastLine = 0;  ///< its last continuation line
    ResumeDate start;
    std::optional<ResumeDate> end; ///< nothing for an open entry or a single date
    bool open = false;             ///< a start and a connector without an end: the current post
    QString text;                  ///< the body and the continuation lines, joined
};

/// The resume as the review reads it.
struct Resume {
    std::vector<ResumeLine> lines;
    std::vector<ResumeEntry> entries; ///< the dated lines whose start could be read
};

/// Reads the resume field (GBK, lines joined by CR LF).
Resume readResume(std::string_view resume);

/// The dates that `text` holds anywhere, as readable dates with a four-digit
/// year, each with the offset just behind it.
struct DateInText {
    ResumeDate date;
    qsizetype begin = 0;
    qsizetype end = 0;
};
std::vector<DateInText> datesInText(QStringView text);

/// True for the dash characters that join two dates ("-", "－", "—", "–", "~", "～").
bool isConnector(QChar c);

} // namespace velmora::review
