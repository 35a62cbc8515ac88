/*
 * Checks a resume's layout in two passes and leaves one text report in the form's state, along
 * with findings tied to resume lines. The first pass goes line by line through the text CheckText
 * prepares; the second matches whole entries in that text, compares neighbours and examines the
 * bracketed notes inside them. Both report through add(), which keeps report and findings in the
 * same order. Header and footer go on only after both passes, because an empty report is what
 * means the resume passed.
 */
#include "resume/resume_checker.h"

#include "base/text_helpers.h"
#include "resume/check_text.h"
#include "resume/regular_expression.h"

#include <string>
#include <vector>

namespace velmora {
namespace {

GbkString G(std::string_view utf8)
{
    return gbk::fromUtf8(utf8);
}

// The patterns of the layout rules; dates of the form YYYY.MM, connectors of
// one or two dash characters ("-", "－", "—").
struct Patterns {
    // One line: start date, connector, end date, the gap, the text.
    Regex line{G(R"re(^(\d{1,4}\.\d{1,2})([-－—]+)(\d{1,4}\.\d{1,2})?(\s*)([^\f\n\r\t\v]*))re")};
    // A match includes the closing CR LF. The strict digit counts keep dates at seven characters,
    // so comparing them as text puts them in date order.
    Regex entry{G(R"re((\d{4}\.\d{2})([-－—]{1,2})(\d{4}\.\d{2})?(\s*)([^\f\n\r\t\v]*)\r\n)re")};
    // The lazy "+?" ends a note at the first closing bracket; a greedy one would merge two notes
    // of an entry.
    Regex fullWidthNote{G(R"re(\（(.+?)\）)re")};
    Regex halfWidthNote{G(R"re(\((.+?)\))re")};
    // Dates inside a note.
    Regex innerDate{G(R"re((\d{1,4}\.\d{1,2})([-－—]*)(\d{1,4}\.\d{1,2})?)re")};
    // Stricter than innerDate: "2005.3" is reported for its format there and is not compared with
    // the entry here.
    Regex innerRange{G(R"re((\d{4}\.\d{2})([-－—]*)(\d{4}\.\d{2})?)re")};

    GbkString fullWidthColon = G("：");
    GbkString during = G("其间");
    GbkString misspeltDuring = G("期间");
};

const Patterns& patterns()
{
    static const Patterns instance;
    return instance;
}

// An open end, shown as "****" in the messages.
const std::string kOpenEnd = "9999";
const std::string kOpenEndShown = "****";

struct ReportTexts {
    GbkString header = G("简历检查结果：") + "\r\n";
    GbkString footer = "\r\n" + G("(请仔细核对，以人工校核为准)");
    GbkString passed = G("太好了，通过检查，没有发现问题！");
};

const ReportTexts& reportTexts()
{
    static const ReportTexts instance;
    return instance;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += gbk::charLength(text, pos))
        ++count;
    return count;
}

bool containsCharacter(std::string_view text, char c)
{
    for (std::size_t pos = 0; pos < text.size(); pos += gbk::charLength(text, pos))
        if (text[pos] == c)
            return true;
    return false;
}

// A line of the first pass that the line pattern matched.
struct DatedLine {
    GbkString end; // without points; an open end is kOpenEnd
    LineSpan lines;
};

// Where a date of starting work that no line names belongs: the first dated
// line that ends after it, else the last; nowhere without dated lines.
std::vector<LineSpan> placeOfWorkDate(const std::vector<DatedLine>& datedLines, const GbkString& workDate)
{
    // Six-digit dates compare as text in date order: for "200307" and ends "200109" and "200503"
    // the second line is chosen. A strict "<" is enough, since checkLines would have counted an
    // equal end as found.
    for (const DatedLine& line : datedLines)
        if (workDate < line.end)
            return {line.lines};
    if (datedLines.empty())
        return {};
    return {datedLines.back().lines};
}

// Serves one run, since run() moves the findings out. The form is held by reference and must
// outlive the checker.
class ResumeChecker {
public:
    explicit ResumeChecker(Form& form) : form_(form), p_(patterns()) {}

    std::vector<CheckFinding> run()
    {
        form_.state.checkMessages.clear();
        const CheckText text(form_.text("MemJianLi"));
        checkLines(text);
        checkEntries(text);
        finish();
        form_.noteStateChange();
        return std::move(findings_);
    }

private:
    void add(CheckRule rule, std::vector<LineSpan> lines, std::string_view message)
    {
        // Comparisons need "9999" but the reader sees "****": a span "2010.03--9999" is reported
        // as "2010.03--****".
        GbkString shown = replaceAll(message, kOpenEnd, kOpenEndShown);
        addCheckMessage(form_, shown);
        findings_.push_back({rule, std::move(shown), std::move(lines)});
    }

    // First pass: the layout of every line, and whether some date of the
    // resume is the date of starting work.
    void checkLines(const CheckText& text)
    {
        const GbkString workDate = form_.text("MemGongZuo");
        bool workDateFound = false;
        std::vector<DatedLine> datedLines;
        int number = 0;
        for (std::string_view rawLine : splitCheckLines(text.text())) {
            const std::string n = std::to_string(++number);
            // The lines are views into the text, so the pointer difference is a byte offset.
            // resumeLines turns it into resume lines, while n counts the prepared lines from 1.
            const std::size_t offset = std::size_t(rawLine.data() - text.text().data());
            const LineSpan here = text.resumeLines(offset, offset + rawLine.size());
            const GbkString line = trim(rawLine);
            if (line.empty())
                add(CheckRule::BlankLine, {here}, G("简历第") + n + G("行出现空行，请核实有无必要！"));

            RegexSearch match(p_.line, line);
            if (match.next()) {
                const GbkString start = match.group(1);
                const GbkString connector = match.group(2);
                const GbkString end = match.group(3);
                const GbkString gap = match.group(4);
                // The pattern allows one to four digits, a point and one or two digits, so only a
                // full "YYYY.MM" has seven characters; "2005.3" has six and is reported.
                if (characterCount(start) != 7)
                    add(CheckRule::DateFormat, {here}, G("日期格式不合规范，位置：") + start);
                if (connector != "--")
                    add(CheckRule::Connector, {here},
                        G("日期连接符不合规范：") + start + connector + G("应使用双短横线"));
                if (!end.empty() && characterCount(end) != 7)
                    add(CheckRule::DateFormat, {here}, G("日期格式不合规范，位置：") + end);
                // Without an end date the gap must also fill that date's seven places: 7 + 2 = 9,
                // which puts the text in the same column as in closed entries.
                if (end.empty() && characterCount(gap) != 9)
                    add(CheckRule::OpenEntryAlignment, {here},
                        G("日期与任职经历不全或者没有对齐，位置：") + start);
                if (!end.empty() && characterCount(gap) != 2)
                    add(CheckRule::TextSeparation, {here},
                        G("日期与任职经历之间应使用两个半角空格符分开，位置：") + start);
                const GbkString endDigits = deleteAll(end, '.');
                if (deleteAll(start, '.') == workDate || endDigits == workDate)
                    workDateFound = true;
                // As "9999" an open end sorts after a six-digit date such as "200307", so
                // placeOfWorkDate can choose this line.
                datedLines.push_back({end.empty() ? kOpenEnd : endDigits, here});
            }

            if (containsCharacter(line, '('))
                add(CheckRule::HalfWidthPunctuation, {here}, G("第") + n + G("行出现英文[左括号]"));
            if (containsCharacter(line, ')'))
                add(CheckRule::HalfWidthPunctuation, {here}, G("第") + n + G("行出现英文[右括号]"));
            if (containsCharacter(line, ':'))
                add(CheckRule::HalfWidthPunctuation, {here}, G("第") + n + G("行出现英文[冒号]"));
            if (containsCharacter(line, ';'))
                add(CheckRule::HalfWidthPunctuation, {here}, G("第") + n + G("行出现英文[分号]"));
        }
        if (!workDateFound)
            add(CheckRule::WorkDateMissing, placeOfWorkDate(datedLines, workDate),
                G("参加工作时间在简历中没有体现"));
    }

    // Second pass: each entry starts where the previous one ended, and its
    // notes lie within it.
    void checkEntries(const CheckText& text)
    {
        GbkString previousEnd;
        LineSpan previousLines;
        int number = 0;
        RegexSearch entry(p_.entry, text.text());
        while (entry.next()) {
            // Counts matched entries, not lines, so n in the messages about notes can differ from
            // the line number of the first pass.
            const std::string n = std::to_string(++number);
            const auto [entryBegin, entryEnd] = entry.matchRange();
            const LineSpan here = text.resumeLines(entryBegin, entryEnd);
            const GbkString start = entry.group(1);
            GbkString end = entry.group(3);
            // Entries must join exactly: an end of "2005.03" followed by a start of "2005.04" is a
            // gap. An open end stands as "9999" here, so an entry after it also gives a gap.
            if (!previousEnd.empty() && start != previousEnd)
                add(CheckRule::EntryGap, {previousLines, here},
                    G("从") + previousEnd + G("到") + start + G("日期空断"));
            if (end.empty())
                end = kOpenEnd;
            if (start > end)
                add(CheckRule::StartAfterEnd, {here}, G("起始日期") + start + G("大于结束日期") + end);
            previousEnd = end;
            previousLines = here;

            // Full-width notes; half-width ones only in an entry without any.
            const GbkString entryText = entry.group(0);
            RegexSearch note(p_.fullWidthNote, entryText);
            bool found = note.next();
            if (!found) {
                note = RegexSearch(p_.halfWidthNote, entryText);
                found = note.next();
            }
            for (; found; found = note.next()) {
                const auto [noteBegin, noteEnd] = note.matchRange();
                // Note offsets count from the start of the entry: a note at [22, 35) in an entry
                // beginning at byte 40 lies at [62, 75) of the text.
                checkNote(note.group(1), n, start, end,
                          text.resumeLines(entryBegin + noteBegin, entryBegin + noteEnd));
            }
        }
    }

    void checkNote(GbkString content, const std::string& n, const GbkString& start, const GbkString& end,
                   LineSpan here)
    {
        // Has to precede trim(), which would remove a space just inside a bracket before it could
        // be reported.
        if (containsCharacter(content, ' '))
            add(CheckRule::NoteSpace, {here}, G("第") + n + G("行括号内的简历出现多余空格"));
        content = trim(content);
        checkNoteDates(content, n, here);
        checkNoteRanges(content, n, start, end, here);
    }

    // Judges form only. For "2005.3-2006.05" the first date has six characters and the connector
    // is "-", so two messages result. Two dates with nothing between them match with an empty
    // connector and get NoteConnector.
    void checkNoteDates(std::string_view content, const std::string& n, LineSpan here)
    {
        RegexSearch date(p_.innerDate, content);
        while (date.next()) {
            const GbkString first = date.group(1);
            const GbkString connector = date.group(2);
            const GbkString second = date.group(3);
            if (characterCount(first) != 7)
                add(CheckRule::NoteDateFormat, {here},
                    G("第") + n + G("行括号内日期格式不合规范，位置：") + first);
            if (connector != "--" && !second.empty())
                add(CheckRule::NoteConnector, {here},
                    G("第") + n + G("行括号内日期连接符不合规范：") + first + connector +
                        G("应使用双短横线"));
            if (!connector.empty() && second.empty())
                add(CheckRule::NoteConnectorWithoutEnd, {here},
                    G("第") + n + G("行括号内经历只有结束日期不需要连接符：") + first + connector);
            if (!second.empty() && characterCount(second) != 7)
                add(CheckRule::NoteDateFormat, {here},
                    G("第") + n + G("行括号内日期格式不合规范，位置：") + second);
        }
    }

    // The note's opening word sets the rule. After "其间" the dates must lie within the entry.
    // Without it a range should start before the entry and end within it: for 2005.03--2008.07, a
    // note 2004.09--2006.06 passes, 2005.09--2006.06 draws the hint to add "其间", and
    // 2006.01--2009.01 is reported for its end.
    void checkNoteRanges(std::string_view content, const std::string& n, const GbkString& start,
                         const GbkString& end, LineSpan here)
    {
        // Both words are two GBK characters, four bytes, so one prefix serves both tests; shorter
        // content merely gives a shorter view.
        const std::string_view head = content.substr(0, p_.during.size());
        if (head == p_.misspeltDuring) {
            add(CheckRule::MisspeltDuring, {here}, G("第") + n + G("行出现错别字“期间”"));
            return;
        }
        const bool during = head == p_.during;
        // A matching head proves the content long enough for this substr; a note that ends right
        // after the word yields an empty view and is reported.
        if (during && content.substr(p_.during.size(), p_.fullWidthColon.size()) != p_.fullWidthColon)
            add(CheckRule::DuringColon, {here}, G("第") + n + G("行“其间”之后应跟一个“中文”冒号"));

        const GbkString span = start + "--" + end;
        // Both limits belong to the entry, and an open end of "9999" sorts after a date such as
        // "2020.01".
        auto outside = [&](const GbkString& date) { return date < start || date > end; };
        RegexSearch range(p_.innerRange, content);
        while (range.next()) {
            const GbkString first = range.group(1);
            const GbkString second = range.group(3);
            if (during) {
                if (outside(first))
                    add(CheckRule::DuringOutsideEntry, {here},
                        G("带“其间”的时间段") + first + G("不在") + span + G("之间"));
                if (!second.empty()) {
                    if (outside(second))
                        add(CheckRule::DuringOutsideEntry, {here},
                            G("带“其间”的时间段") + second + G("不在") + span + G("之间"));
                    if (first > second)
                        add(CheckRule::StartAfterEnd, {here},
                            G("起始日期") + first + G("大于结束日期") + second);
                }
            } else if (!second.empty()) {
                if (outside(second))
                    add(CheckRule::NoteEndOutsideEntry, {here},
                        G("经历结束时间") + second + G("不在") + span + G("之间"));
                else if (first >= start)
                    add(CheckRule::NoteWithinEntry, {here},
                        G("经历") + first + "--" + second + G("在") + span + G("之间，请考虑是否要加“其间”"));
                // Separate from the chain above, so within 2005.03--2008.07 the range
                // 2007.01--2006.01 gets both the hint and this message.
                if (first > second)
                    add(CheckRule::StartAfterEnd, {here}, G("起始日期") + first + G("大于结束日期") + second);
            } else if (outside(first)) {
                add(CheckRule::NoteDateOutsideEntry, {here},
                    G("经历") + first + G("不在") + span + G("之间"));
            }
        }
    }

    void finish()
    {
        const ReportTexts& texts = reportTexts();
        GbkString& report = form_.state.checkMessages;
        if (report.empty())
            report = texts.passed;
        report = texts.header + report + texts.footer;
    }

    Form& form_;
    const Patterns& p_;
    std::vector<CheckFinding> findings_;
};

} // namespace

GbkString checkResume(Form& form)
{
    ResumeChecker(form).run();
    return form.state.checkMessages;
}

std::vector<CheckFinding> checkResumeFindings(Form& form)
{
    return ResumeChecker(form).run();
}

std::vector<GbkString> checkReportMessages(std::string_view report)
{
    // No message holds a line break: they are joined by line feeds.
    const ReportTexts& texts = reportTexts();
    if (report.starts_with(texts.header))
        report.remove_prefix(texts.header.size());
    if (report.ends_with(texts.footer))
        report.remove_suffix(texts.footer.size());
    std::vector<GbkString> messages;
    if (report == texts.passed)
        return messages;
    std::size_t start = 0;
    // For "A\nB" the loop stores "A" and moves start to 2; the last message has no line feed after
    // it and is added below the loop.
    for (std::size_t end; (end = report.find('\n', start)) != std::string_view::npos; start = end + 1)
        messages.emplace_back(report.substr(start, end - start));
    messages.emplace_back(report.substr(start));
    return messages;
}

void addCheckMessage(Form& form, std::string_view message)
{
    GbkString& report = form.state.checkMessages;
    if (!report.empty())
        report += '\n';
    report += message;
}

} // namespace velmora
