/*
 * Runs the shared resume cases and some local ones through the checker on a MemoryForm. The resume
 * goes into MemJianLi and the work date into MemGongZuo, both as GBK; the report comes back as the
 * result and in form.state.checkMessages. Each shared case runs twice, once for the report and
 * once for the findings, so the two cannot drift apart unnoticed. The rest covers which lines a
 * finding names, odd line breaks, parallel use and oversized or malformed input.
 */
#include "resume/resume_checker.h"

#include "../base/gbk_literal.h"
#include "base/error.h"
#include "document/memory_form.h"
#include "resume_cases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace velmora;

namespace velmora {
// It has to be in the namespace of LineSpan, or GoogleTest's lookup by argument type misses it and
// prints bytes.
void PrintTo(const LineSpan& lines, std::ostream* os)
{
    *os << "lines " << lines.first << ".." << lines.last;
}
} // namespace velmora

namespace {

class CheckResumeCase : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckResumeCase, GivesTheExactReport)
{
    const CheckCase& c = GetParam();
    MemoryForm form;
    form.setText("MemJianLi", G(c.resume));
    form.setText("MemGongZuo", G(c.workDate));
    // The stale text proves that a check starts its report afresh: if it were appended to, the
    // comparisons below would fail.
    form.state.checkMessages = "left over from an earlier run";

    const GbkString result = checkResume(form);

    EXPECT_EQ(gbk::toUtf8(result), c.report());
    EXPECT_EQ(form.state.checkMessages, result);
    EXPECT_EQ(form.text("MemJianLi"), G(c.resume)) << "the checker changes no field";

    // For a passed report the list stays empty, because checkReportMessages is expected to leave
    // out the passed text and return only faults.
    std::vector<GbkString> faults;
    if (!c.passed())
        for (const std::string& message : c.messages)
            faults.push_back(G(message));
    EXPECT_EQ(checkReportMessages(result), faults);
}

// Lines as the resume box shows them: every CR LF, lone CR and lone LF
// begins one.
int boxLineCount(std::string_view text)
{
    int count = 1;
    // A CR directly before an LF is skipped and the LF counts for both. The count starts at 1, so
    // "a\r\nb\rc" gives 3, and a text that ends in a break has an empty last line: "a\r\n" gives
    // 2.
    for (std::size_t pos = 0; pos < text.size(); ++pos)
        if (text[pos] == '\n' || (text[pos] == '\r' && !text.substr(pos + 1).starts_with('\n')))
            ++count;
    return count;
}

// The findings are the report's messages, word for word, and name lines of
// the resume; the report stays the one checkResume gives.
TEST_P(CheckResumeCase, FindingsAreTheReportsMessagesOnLinesOfTheResume)
{
    const CheckCase& c = GetParam();
    MemoryForm form;
    form.setText("MemJianLi", G(c.resume));
    form.setText("MemGongZuo", G(c.workDate));

    const std::vector<CheckFinding> findings = checkResumeFindings(form);

    EXPECT_EQ(gbk::toUtf8(form.state.checkMessages), c.report());
    std::vector<std::string> messages;
    for (const CheckFinding& finding : findings) {
        messages.push_back(gbk::toUtf8(finding.message));
        const int resumeLines = boxLineCount(c.resume);
        // Spans count from 0 and include their last line, so that line must stay below the line
        // count.
        for (const LineSpan& lines : finding.lines) {
            EXPECT_LE(0, lines.first) << messages.back();
            EXPECT_LE(lines.first, lines.last) << messages.back();
            EXPECT_LT(lines.last, resumeLines) << messages.back();
        }
        // A finding may lack lines only when the work date is missing, as in a resume without any
        // dated line to point at.
        if (finding.lines.empty()) {
            EXPECT_EQ(finding.rule, CheckRule::WorkDateMissing) << messages.back();
        }
    }
    EXPECT_EQ(messages, c.passed() ? std::vector<std::string>{} : c.messages);
}

// GoogleTest builds the test name from this, so case names must be unique within a table and made
// of ASCII letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<CheckCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, CheckResumeCase, testing::ValuesIn(checkWorkedExamples()), caseName);
INSTANTIATE_TEST_SUITE_P(EdgeCases, CheckResumeCase, testing::ValuesIn(checkEdgeCases()), caseName);

// A finding without its message, so that a case can state rule and lines alone. The lines are
// compared in order, and a gap names two spans: the entry before it and the one after.
struct Place {
    CheckRule rule;
    std::vector<LineSpan> lines;

    friend bool operator==(const Place&, const Place&) = default;
    friend void PrintTo(const Place& place, std::ostream* os)
    {
        *os << "rule " << int(place.rule) << " on";
        for (const LineSpan& lines : place.lines)
            *os << " " << lines.first << ".." << lines.last;
    }
};

struct PlaceCase {
    const char* name;
    std::string resume; // UTF-8
    std::string workDate;
    std::vector<Place> places;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr LineSpan line(int n)
{
    return {n, n};
}

// Lines counted from 0 as the resume box shows them.
const std::vector<PlaceCase>& placeCases()
{
    using R = CheckRule;
    static const std::vector<PlaceCase> cases{
        {"BlankLineAndPunctuation",
         resumeLines({k1990, "", "1994.07--2001.03  乙局科员(学习)"}),
         "199009",
         {{R::BlankLine, {line(1)}},
          {R::HalfWidthPunctuation, {line(2)}},
          {R::HalfWidthPunctuation, {line(2)}}}},
        {"NoteOnALineOfItsOwn",
         resumeLines({"2001.03--2005.06  乙局副局长", "    (期间:2002.09--2004.07学习)",
                      "2005.06--2008.01  丙", "2008.01--2009.1  丁"}),
         "200103",
         {{R::HalfWidthPunctuation, {{0, 1}}},
          {R::HalfWidthPunctuation, {{0, 1}}},
          {R::HalfWidthPunctuation, {{0, 1}}},
          {R::DateFormat, {line(3)}},
          {R::MisspeltDuring, {line(1)}}}},
        {"ReversedEntryWithItsNoteBelow",
         resumeLines({"1994.09--1993.01  乙局科员", "  （其间：1980.01学习）"}),
         "199409",
         {{R::StartAfterEnd, {{0, 1}}}, {R::DuringOutsideEntry, {line(1)}}}},
        {"NoteAfterAnUndatedLine",
         resumeLines({"说明", "1990.09--1994.07  甲（其间：1980.01学习）"}),
         "199009",
         {{R::DuringOutsideEntry, {line(1)}}}},
        {"GapAcrossAnUndatedLine",
         resumeLines({k1990, "说明", "1995.01--2001.03  乙局科员"}),
         "199009",
         {{R::EntryGap, {line(0), line(2)}}}},
        {"DatedLineTakesTheNextLineIntoItsEntry",
         resumeLines({"1990.09--1994.07", "1995.07--1999.01  乙", "2000.01--2001.01  丙"}),
         "199009",
         {{R::TextSeparation, {line(0)}}, {R::EntryGap, {{0, 1}, line(2)}}}},
        {"WorkDateBeforeTheFirstEntry",
         resumeLines({k1990, k1994}),
         "198001",
         {{R::WorkDateMissing, {line(0)}}}},
        {"WorkDateWithinAnEntry",
         resumeLines({k1990, "说明", k1994, kOpen2001}),
         "199801",
         {{R::WorkDateMissing, {line(2)}}}},
        {"WorkDateWithinTheOpenEntry",
         resumeLines({k1990, k1994, kOpen2001}),
         "200501",
         {{R::WorkDateMissing, {line(2)}}}},
        {"WorkDateAfterTheLastEntry",
         resumeLines({k1990, k1994}),
         "200501",
         {{R::WorkDateMissing, {line(1)}}}},
        {"WorkDateWithoutADatedLine", resumeLines({"说明"}), "199009", {{R::WorkDateMissing, {}}}},
        {"LoneLineBreaks",
         "1990.09--1994.07  甲\r\r1994.07--2001.03  乙(\nx)\r\n",
         "199009",
         {{R::BlankLine, {line(1)}},
          {R::HalfWidthPunctuation, {line(2)}},
          {R::HalfWidthPunctuation, {line(3)}}}},
    };
    return cases;
}

class CheckResumePlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(CheckResumePlaces, NameTheLinesOfTheFault)
{
    const PlaceCase& c = GetParam();
    MemoryForm form;
    form.setText("MemJianLi", G(c.resume));
    // The work date needs no conversion, since ASCII digits are the same bytes in GBK.
    form.setText("MemGongZuo", c.workDate);

    std::vector<Place> places;
    for (const CheckFinding& finding : checkResumeFindings(form))
        places.push_back({finding.rule, finding.lines});
    EXPECT_EQ(places, c.places) << form.state.checkMessages;
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckResumePlaces, testing::ValuesIn(placeCases()),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

// The first message gets no LF in front, a repeated message is kept, and spaces around a message
// are not trimmed.
TEST(addCheckMessage, JoinsWithALineFeedOnly)
{
    MemoryForm form;
    addCheckMessage(form, "a");
    addCheckMessage(form, "a");
    addCheckMessage(form, " b ");
    EXPECT_EQ(form.state.checkMessages, "a\na\n b ");
}

// A lone CR or LF ends a line for the first pass, but only CR LF ends an
// entry for the second. (LRM files keep no lone CR, so this case is not
// among the ones velmora-cli runs too.)
TEST(checkResume, LoneLineBreaksEndLinesButNoEntries)
{
    MemoryForm form;
    form.setText("MemJianLi", G("1990.09--1994.07  甲\r\r1994.07--2001.03  乙(\nx)\r\n"));
    form.setText("MemGongZuo", "199009");
    EXPECT_EQ(checkReportMessages(checkResume(form)),
              (std::vector<GbkString>{G("简历第2行出现空行，请核实有无必要！"), G("第3行出现英文[左括号]"),
                                      G("第4行出现英文[右括号]")}));
}

// velmora-cli checks forms on every core: the patterns are shared, the
// searches are not.
TEST(checkResume, GivesTheSameReportsOnManyThreads)
{
    // The case gives three faults from different rules, so a disturbed search would show as a
    // changed report.
    const CheckCase faulty{
        "Faulty",
        "1990.09--1994.07  甲大学学习\r\n1994.09--1993.01  乙局科员（其间：1980.01学习）\r\n",
        "199009",
        {"从1994.07到1994.09日期空断", "起始日期1994.09大于结束日期1993.01",
         "带“其间”的时间段1980.01不在1994.09--1993.01之间"}};
    // It is declared before the threads because they count into it by reference.
    std::atomic<int> mismatches = 0;
    {
        // The inner block joins the threads: each jthread joins in its destructor, so all 8 times
        // 200 checks are done before the count is read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 200; ++i) {
                    // Each round has a form of its own, so the threads share no form state.
                    MemoryForm form;
                    form.setText("MemJianLi", G(faulty.resume));
                    form.setText("MemGongZuo", faulty.workDate);
                    if (gbk::toUtf8(checkResume(form)) != faulty.report())
                        ++mismatches;
                }
            });
    }
    EXPECT_EQ(mismatches, 0);
}

// Hostile resumes end in a report or a clear error, never a hang or crash.
TEST(checkResume, HostileResumesEndInAReportOrAnError)
{
    const std::string megabyteLine(1 << 20, 'x');
    std::string manyEntries;
    while (manyEntries.size() < (1 << 20))
        manyEntries += G("1990.09--1994.07  甲\r\n1994.07--2001.03  乙\r\n2001.03--2005.06  "
                         "丙（其间：2002.09--2004.07学习）\r\n");
    // The entries strain different parts: one huge line, long runs of hyphens, spaces, brackets or
    // CRs, NUL bytes, stray lead bytes, and over a megabyte of well-formed entries. The explicit
    // length 13 covers exactly the bytes of that literal, without its closing NUL.
    const std::vector<std::string> resumes{
        "1990.09--1994.07  " + megabyteLine + "\r\n",
        "1990.09" + std::string(100'000, '-') + "1994.07  x\r\n",
        "1990.09--" + std::string(200'000, ' ') + "x\t\r\n",
        std::string(200'000, '(') + "\r\n" + G(std::string(100'000, '\0') + "（"),
        G("1990.09--1994.07  甲") + std::string(100'000, '(') + "1990.01\r\n",
        std::string(300'000, '\r') + "\n(",
        std::string("\x81\r\n\xFF\xFF\x80\r\n(\xA3\r\n)", 13) + std::string(50'000, '\xA3'),
        manyEntries,
    };
    for (const std::string& resume : resumes) {
        MemoryForm form;
        // The texts are already GBK or deliberately malformed bytes, so they go in without G.
        form.setText("MemJianLi", resume);
        try {
            const GbkString result = checkResume(form);
            // rfind with position 0 looks only at the start, so this tests for the heading without
            // searching a huge report.
            EXPECT_EQ(result.rfind(G("简历检查结果：\r\n"), 0), 0u);
        } catch (const Error& error) {
            // Only the matching limit is accepted as an error; any other message fails the test.
            EXPECT_STREQ(error.what(), "文本过长或过于复杂，正则表达式匹配超出了限制");
        }
    }
}

} // namespace
