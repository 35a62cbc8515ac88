// The resume: entries in order, one a line, with dates the form can read.

#include "review/review_checks.h"

namespace velmora::review {
namespace {

QString lineNumber(int line)
{
    return QString::number(line + 1);
}

// The dates a dated line starts with.
template <typename Visit> void forEachLineDate(const ResumeLine& line, Visit visit)
{
    // A line may have neither date, one or both, so visit runs at most twice, the start first.
    if (line.start)
        visit(*line.start);
    if (line.end)
        visit(*line.end);
}

} // namespace

void checkOpenEntryLast(const ReviewFacts& facts, RuleReport& report)
{
    const auto& entries = facts.resume().entries;
    // Written as i + 1 < size() because size() is unsigned: with no entries, size() - 1 would wrap
    // round to a huge number. The last entry is left out, as it alone may be open.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        const ResumeEntry& entry = entries[i];
        if (entry.open)
            report.add({"MemJianLi"},
                       {lineNumber(entry.firstLine), entry.start.written + QStringLiteral("--")},
                       {entry.firstLine});
    }
}

void checkResumeDateValid(const ReviewFacts& facts, RuleReport& report)
{
    const auto& lines = facts.resume().lines;
    for (int n = 0; n < int(lines.size()); ++n)
        forEachLineDate(lines[std::size_t(n)], [&](const ResumeDate& date) {
            // The date is quoted as written, since an invalid one has no proper form to show.
            if (!date.valid())
                report.add({"MemJianLi"}, {lineNumber(n), date.written}, {n});
        });
}

void checkResumeOverlap(const ReviewFacts& facts, RuleReport& report)
{
    const auto& entries = facts.resume().entries;
    // Each entry is compared only with the one just before it, so the loop starts at 1.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const ResumeEntry& previous = entries[i - 1];
        const ResumeEntry& entry = entries[i];
        // An open entry or an unreadable date leaves nothing to compare; the latter is
        // checkResumeDateValid's to report.
        if (!previous.end || !previous.end->valid() || !entry.start.valid())
            continue;
        // Sharing the month of change is no overlap: after an end of 2010.07 a start of 2010.07
        // passes and 2010.06 is reported.
        if (entry.start.yearMonth().firstMonth() < previous.end->yearMonth().firstMonth())
            report.add({"MemJianLi"},
                       {lineNumber(entry.firstLine), entry.start.properForm(), previous.end->properForm()},
                       {entry.firstLine, previous.firstLine});
    }
}

void checkResumeDateCharacters(const ReviewFacts& facts, RuleReport& report)
{
    const auto& lines = facts.resume().lines;
    for (int n = 0; n < int(lines.size()); ++n)
        forEachLineDate(lines[std::size_t(n)], [&](const ResumeDate& date) {
            // Only dates that can be read are judged by their writing; the others go to
            // checkResumeDateValid, so no date falls under both rules.
            if (date.valid() && !date.proper())
                report.add({"MemJianLi"}, {lineNumber(n), date.written, date.properForm()}, {n});
        });
}

void checkOneEntryPerLine(const ReviewFacts& facts, RuleReport& report)
{
    const auto& lines = facts.resume().lines;
    for (int n = 0; n < int(lines.size()); ++n) {
        const ResumeLine& line = lines[std::size_t(n)];
        if (line.kind == ResumeLine::Kind::Blank)
            continue;
        // A second entry: a date followed by a connector, outside any note.
        const QString plain = outsideBrackets(line.body);
        // A date that is merely mentioned in the text has no connector after it and is passed
        // over.
        for (const DateInText& date : datesInText(plain)) {
            // The length is tested first, because a date may end the line and leave no character
            // to look at.
            if (date.end < plain.size() && isConnector(plain[date.end])) {
                report.add({"MemJianLi"}, {lineNumber(n), date.date.written}, {n});
                break;
            }
        }
    }
}

void checkResumeIndent(const ReviewFacts& facts, RuleReport& report)
{
    const auto& lines = facts.resume().lines;
    // Blank lines are a kind of their own and are not reported.
    for (int n = 0; n < int(lines.size()); ++n)
        if (lines[std::size_t(n)].kind == ResumeLine::Kind::Unindented)
            report.add({"MemJianLi"}, {lineNumber(n)}, {n});
}

void checkResumeAfterReference(const ReviewFacts& facts, RuleReport& report)
{
    const ReferenceDate& reference = facts.reference();
    // The reference's own field is named as well when it has one, since either of the two may be
    // the wrong one.
    std::vector<std::string_view> fields{"MemJianLi"};
    if (!reference.control.empty())
        fields.push_back(reference.control);
    const auto& lines = facts.resume().lines;
    for (int n = 0; n < int(lines.size()); ++n) {
        const ResumeLine& line = lines[std::size_t(n)];
        // The dates of the line's entry, then those of its notes.
        std::vector<ResumeDate> dates;
        forEachLineDate(line, [&](const ResumeDate& date) { dates.push_back(date); });
        // The body is searched with its brackets left in, unlike in checkOneEntryPerLine, so dates
        // inside notes count too. The loop variable is not const so that the dates can be moved
        // out.
        for (DateInText& date : datesInText(line.body))
            dates.push_back(std::move(date.date));
        for (const ResumeDate& date : dates) {
            if (date.valid() && date.yearMonth().firstMonth() > reference.date.lastMonth()) {
                report.add(fields,
                           {lineNumber(n), date.properForm(), reference.name(), reference.date.shown()}, {n});
                // The first late date is enough: a line gives at most one finding.
                break;
            }
        }
    }
}

} // namespace velmora::review
