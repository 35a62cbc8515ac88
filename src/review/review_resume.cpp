/*
 * Parses the resume leniently into lines and entries, and finds dates inside running text.
 * readResume splits the bytes, has readLine sort each line by how it begins, and joins the lines
 * that follow a dated one to its entry. Both readLine and datesInText rely on readDateAt, which
 * accepts more spellings than the form allows and keeps the written characters, so that a wrong
 * spelling can be reported instead of lost.
 */
#include "review/review_resume.h"

#include "base/gbk.h"
#include "resume/check_text.h"

namespace velmora::review {
namespace {

// The value of an ASCII or full-width digit, else -1.
int digitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'０' && c <= u'９')
        return c.unicode() - u'０';
    return -1;
}

bool isDigit(QChar c)
{
    return digitValue(c) >= 0;
}

// What may stand between a year and its month when the point is not used.
bool isDateSeparator(QChar c)
{
    return c == u'.' || c == u'．' || c == u'/' || c == u'／' || c == u'年' || c == u'、' || c == u'-';
}

// Unlike trimmedText, this counts the full-width space as a space, so a line indented with it is a
// continuation.
bool isSpace(QChar c)
{
    return c.unicode() <= 32 || c == u'　';
}

qsizetype digitRun(QStringView text, qsizetype pos)
{
    qsizetype end = pos;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - pos;
}

// Expects nothing but digits, as digitValue gives -1 for others. The callers pass four at most, so
// the value cannot overflow.
int valueOf(QStringView digits)
{
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + digitValue(c);
    return value;
}

// A date at `pos`: four digits, a separator and one or two digits (then
// perhaps "月"), or with `bare` also six digits in a row. The "-" separates
// only when a digit follows it and no second dash: "1994-07", not
// "1994--2001".
std::optional<ResumeDate> readDateAt(QStringView text, qsizetype pos, bool bare, qsizetype& end)
{
    // The whole run is measured, so eight digits such as "19940701" match neither form and give no
    // date.
    const qsizetype yearDigits = digitRun(text, pos);
    qsizetype at = pos + yearDigits;
    ResumeDate date;
    if (yearDigits == 6 && bare) {
        date.year = valueOf(text.mid(pos, 4));
        date.month = valueOf(text.mid(pos + 4, 2));
    } else if (yearDigits == 4 && at < text.size() && isDateSeparator(text[at])) {
        const qsizetype monthDigits = digitRun(text, at + 1);
        // Taking the full run also settles the dash: "1994-2001" has four digits behind it and
        // "1994--2001" none, so both are refused as a year and month.
        if (monthDigits < 1 || monthDigits > 2)
            return std::nullopt;
        date.year = valueOf(text.mid(pos, 4));
        date.month = valueOf(text.mid(at + 1, monthDigits));
        at += 1 + monthDigits;
        // For "2010年5月" `at` is 6 here and moves to 7, which puts "月" into `written`.
        if (at < text.size() && text[at] == u'月')
            ++at;
        else if (text[pos + 4] == u'年')
            return std::nullopt; // "2010年5" is a year and a number
    } else {
        return std::nullopt;
    }
    date.written = text.mid(pos, at - pos).toString();
    // Written only on success. readLine passes the same variable as position and end, and counts
    // on it staying put when no date is read.
    end = at;
    return date;
}

ResumeLine readLine(QString text)
{
    ResumeLine line;
    qsizetype lead = 0;
    while (lead < text.size() && isSpace(text[lead]))
        ++lead;
    if (lead == text.size()) {
        line.text = std::move(text);
        return line;
    }
    const QStringView view(text);
    const QChar first = view[lead];
    if (isDigit(first)) {
        // Set on the first digit alone, so a line starting with a number that is no date is Dated
        // as well, with an empty `start` and the number left in `body`.
        line.kind = ResumeLine::Kind::Dated;
        qsizetype pos = lead;
        line.start = readDateAt(view, pos, true, pos);
        if (line.start) {
            const qsizetype connectorBegin = pos;
            // The connector must touch the start date, and the end date must touch the connector.
            // In "1994.07 --1998.09" the space stops the connector, and the rest of the line
            // becomes the body.
            while (pos < view.size() && isConnector(view[pos]))
                ++pos;
            line.connector = view.mid(connectorBegin, pos - connectorBegin).toString();
            if (!line.connector.isEmpty() && pos < view.size() && isDigit(view[pos]))
                line.end = readDateAt(view, pos, true, pos);
        }
        line.body = view.mid(pos).toString();
    } else if (lead > 0 || first == u'（' || first == u'(') {
        line.kind = ResumeLine::Kind::Continuation;
        line.body = view.mid(lead).toString();
    } else {
        line.kind = ResumeLine::Kind::Unindented;
        line.body = text;
    }
    // Moved last, because `view` looks into `text` until the body has been copied out of it.
    line.text = std::move(text);
    return line;
}

} // namespace

bool ResumeDate::proper() const
{
    // Checks the spelling only: "1994.13" is proper though not valid().
    if (written.size() != 7 || written[4] != u'.')
        return false;
    for (qsizetype i : {0, 1, 2, 3, 5, 6})
        if (written[i] < u'0' || written[i] > u'9')
            return false;
    return true;
}

bool isConnector(QChar c)
{
    return c == u'-' || c == u'－' || c == u'—' || c == u'–' || c == u'~' || c == u'～';
}

std::vector<DateInText> datesInText(QStringView text)
{
    std::vector<DateInText> dates;
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        // Starts only at the first digit of a run, so the tail of a longer number is never taken
        // for a year.
        if (!isDigit(text[pos]) || (pos > 0 && isDigit(text[pos - 1])))
            continue;
        qsizetype end = pos;
        // Six digits in a row are not accepted here, since in running text they may be any number.
        if (auto date = readDateAt(text, pos, false, end)) {
            dates.push_back({std::move(*date), pos, end});
            // The loop's own step then lands on `end`, so in "1994.07-1998.09" the second date is
            // found at offset 8.
            pos = end - 1;
        }
    }
    return dates;
}

Resume readResume(std::string_view resume)
{
    Resume result;
    // Points into result.entries, where a push_back may move the elements. It is therefore cleared
    // at each dated line and taken again after the push.
    ResumeEntry* entry = nullptr;
    int number = 0;
    for (std::string_view bytes : splitCheckLines(resume)) {
        ResumeLine line = readLine(gbk::toUnicode(bytes));
        switch (line.kind) {
        case ResumeLine::Kind::Blank:
            // A blank line does not close the entry: an indented line after it still joins the
            // entry above.
            break;
        case ResumeLine::Kind::Dated:
            // Also when the start cannot be read, so that the lines below are not joined to the
            // wrong, earlier entry.
            entry = nullptr;
            if (line.start) {
                // "1994.07--" is open; "1994.07" without a connector is a single date and is not.
                result.entries.push_back({number, number, *line.start, line.end,
                                          !line.connector.isEmpty() && !line.end, line.body});
                entry = &result.entries.back();
            }
            break;
        case ResumeLine::Kind::Continuation:
        case ResumeLine::Kind::Unindented:
            if (entry) {
                // Joined without a separator, so words broken across two lines become whole again.
                entry->text += line.body;
                entry->lastLine = number;
            }
            break;
        }
        // The line is moved from here on, so the entry has to take its dates and body beforehand.
        result.lines.push_back(std::move(line));
        // Blank lines count too, which keeps the number equal to the line's index in result.lines.
        ++number;
    }
    return result;
}

} // namespace velmora::review
