/*
 * Builds the tables of resume cases and derives from a check case the report it expects. Each
 * table sits in a function-local static, so it is built at the first call and the returned
 * reference stays valid from then on. A check case stores only its messages; passed() and report()
 * work out the verdict and the framed text from them. Texts are UTF-8 here, so a test that feeds
 * them to GBK code has to convert them first.
 */
#include "resume_cases.h"

// An empty item becomes a bare CR LF, which is a blank line, and an empty list gives empty text. A
// case that needs a last line without a break has to append it to the result.
std::string resumeLines(std::initializer_list<std::string_view> items)
{
    std::string text;
    for (std::string_view item : items)
        text.append(item).append("\r\n");
    return text;
}

namespace {

// The cases' tables read best with a short name.
std::string lines(std::initializer_list<std::string_view> items)
{
    return resumeLines(items);
}

const std::string kPassed = "太好了，通过检查，没有发现问题！";
const std::string kNoWorkDate = "参加工作时间在简历中没有体现";

} // namespace

// Holds only when the passed text is the sole message: an empty list, or that text beside another
// message, counts as not passed.
bool CheckCase::passed() const
{
    return messages == std::vector<std::string>{kPassed};
}

// Messages are joined by a bare LF, while CR LF sets off the heading and the closing remark. The
// tests compare this text exactly, so the two kinds of break must not be mixed up.
std::string CheckCase::report() const
{
    std::string joined;
    for (const std::string& message : messages)
        joined += (joined.empty() ? "" : "\n") + message;
    return "简历检查结果：\r\n" + joined + "\r\n(请仔细核对，以人工校核为准)";
}

// GoogleTest finds these overloads by argument-dependent lookup, so they stand in the namespace of
// the case types. Without them a failing parameter is printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(const CleanupCase& c, std::ostream* os)
{
    *os << c.name;
}

// Messages stand in the order of the report, not in an arbitrary one: in GapAndReversedDates the
// gap from 1994.07 to 1994.09 comes before the reversed pair 1994.09 and 1993.01.
const std::vector<CheckCase>& checkWorkedExamples()
{
    // The work date 199407 is found as the start 1994.07 in the first case. The start 1994.7 in
    // the second does not count as that month, which adds the missing work date to the three
    // format messages.
    static const std::vector<CheckCase> cases{
        CheckCase{"ThreeGoodEntries", lines({k1990, k1994, kOpen2001}), "199407", {kPassed}},
        CheckCase{"OneDigitMonthAndOneDash",
                  lines({"1994.7-2001.03 乙局科员"}),
                  "199407",
                  {"日期格式不合规范，位置：1994.7", "日期连接符不合规范：1994.7-应使用双短横线",
                   "日期与任职经历之间应使用两个半角空格符分开，位置：1994.7", kNoWorkDate}},
        CheckCase{"NoteWithDuring",
                  lines({"2001.03--2005.06  乙局副局长（其间：2002.09--2004.07在丙党校学习）"}),
                  "200103",
                  {kPassed}},
        CheckCase{"NoteWithoutDuring",
                  lines({"2001.03--2005.06  乙局副局长（2002.09--2004.07在丙党校学习）"}),
                  "200103",
                  {"经历2002.09--2004.07在2001.03--2005.06之间，请考虑是否要加“其间”"}},
        CheckCase{"MisspeltDuringOnTheNextLine",
                  lines({"2001.03--2005.06  乙局副局长", "    （期间：2002.09--2004.07在丙党校学习）"}),
                  "200103",
                  {"第1行出现错别字“期间”"}},
        CheckCase{"GapAndReversedDates",
                  lines({k1990, "1994.09--1993.01  乙局科员"}),
                  "199009",
                  {"从1994.07到1994.09日期空断", "起始日期1994.09大于结束日期1993.01"}},
        CheckCase{"DuringBeforeAnOpenEntry",
                  lines({"2010.01--         丁局局长（其间：2009.05--2011.01在丙党校学习）"}),
                  "201001",
                  {"带“其间”的时间段2009.05不在2010.01--****之间"}},
        CheckCase{"OneDigitMonthInANote",
                  lines({"2010.01--2012.05  丁局局长（其间：2011.3--2011.07学习）"}),
                  "201001",
                  {"第1行括号内日期格式不合规范，位置：2011.3"}}};
    return cases;
}

const std::vector<CheckCase>& checkEdgeCases()
{
    // A note with “其间” needs both dates inside its entry. A plain note may start earlier but not
    // end later: in 2001.03--2005.06 the note 2000.01--2002.01 passes and 2002.01--2006.01 does
    // not. Half-width marks are reported once per kind, in the order brackets, colon, semicolon,
    // wherever they stand in the line.
    static const std::vector<CheckCase> cases{
        CheckCase{"EmptyResume", "", "199001", {kNoWorkDate}},
        CheckCase{"EmptyResumeAndWorkDate", "", "", {kNoWorkDate}},
        CheckCase{"EmptyWorkDateMatchesAnOpenEntry", lines({kOpen2001}), "", {kPassed}},
        CheckCase{"EmptyWorkDateWithClosedEntries", lines({k1990}), "", {kNoWorkDate}},
        CheckCase{"WorkDateIsNotTrimmed", lines({k1990}), "199009 ", {kNoWorkDate}},
        CheckCase{"LastLineWithoutBreakIsNoEntry",
                  lines({k1990}) + "1995.01--2001.03  乙局科员",
                  "199009",
                  {kPassed}},
        CheckCase{"LastLineWithBreakIsAnEntry",
                  lines({k1990, "1995.01--2001.03  乙局科员"}),
                  "199009",
                  {"从1994.07到1995.01日期空断"}},
        CheckCase{"EntryAfterAnOpenEntry",
                  lines({kOpen2001, "2005.01--2006.01  丙"}),
                  "200103",
                  {"从****到2005.01日期空断"}},
        CheckCase{"ThreeHyphens",
                  lines({"1990.09---1994.07  甲", k1994}),
                  "199009",
                  {"日期连接符不合规范：1990.09---应使用双短横线", "从****到1994.07日期空断"}},
        CheckCase{"TwoEmDashes",
                  lines({"1990.09——1994.07  甲"}),
                  "199009",
                  {"日期连接符不合规范：1990.09——应使用双短横线"}},
        CheckCase{"FullWidthSpacesAreNoGap",
                  lines({"1990.09--1994.07　甲"}),
                  "199009",
                  {"日期与任职经历之间应使用两个半角空格符分开，位置：1990.09"}},
        CheckCase{"OpenEntryNotAligned",
                  lines({"2001.03--  乙局副局长"}),
                  "200103",
                  {"日期与任职经历不全或者没有对齐，位置：2001.03"}},
        CheckCase{
            "BlankSecondLine", lines({k1990, "", k1994}), "199009", {"简历第2行出现空行，请核实有无必要！"}},
        CheckCase{"BlankLineBeforeANoteGoesWithTheJoin",
                  lines({k1990, "", "    （其间：1991.01--1992.01学习）"}),
                  "199009",
                  {kPassed}},
        CheckCase{
            "HalfWidthPunctuationOncePerLine",
            lines({"1990.09--1994.07  甲;(a):b;c)(", k1994}),
            "199009",
            {"第1行出现英文[左括号]", "第1行出现英文[右括号]", "第1行出现英文[冒号]", "第1行出现英文[分号]"}},
        CheckCase{"HalfWidthNoteIgnoredBesideAFullWidthOne",
                  lines({"1990.09--1994.07  甲（其间：1991.01--1992.01学习）(其间1980.01)"}),
                  "199009",
                  {"第1行出现英文[左括号]", "第1行出现英文[右括号]"}},
        CheckCase{"HalfWidthNoteExaminedAlone",
                  lines({"1990.09--1994.07  甲(其间1980.01)"}),
                  "199009",
                  {"第1行出现英文[左括号]", "第1行出现英文[右括号]", "第1行“其间”之后应跟一个“中文”冒号",
                   "带“其间”的时间段1980.01不在1990.09--1994.07之间"}},
        CheckCase{
            "DatedLineWithoutTextTakesTheNextLine",
            lines({"1990.09--1994.07", "1995.07--1999.01  乙", "2000.01--2001.01  丙"}),
            "199009",
            {"日期与任职经历之间应使用两个半角空格符分开，位置：1990.09", "从1994.07到2000.01日期空断"}},
        CheckCase{"LineOfFullWidthSpacesIsNotEmpty", lines({k1990, "　　"}), "199009", {kPassed}},
        CheckCase{"NoteWithOnlyAConnectedDate",
                  lines({"1990.09--1994.07  甲（1992.01--任乙）"}),
                  "199009",
                  {"第1行括号内经历只有结束日期不需要连接符：1992.01--"}},
        CheckCase{"SpaceInANote",
                  lines({"1990.09--1994.07  甲（其间： 1991.01--1992.01学习）"}),
                  "199009",
                  {"第1行括号内的简历出现多余空格"}},
        CheckCase{"SpaceAtTheStartOfANoteIsTrimmedBeforeTheRules",
                  lines({"1990.09--1994.07  甲（ 其间1995.01学习）"}),
                  "199009",
                  {"第1行括号内的简历出现多余空格", "第1行“其间”之后应跟一个“中文”冒号",
                   "带“其间”的时间段1995.01不在1990.09--1994.07之间"}},
        CheckCase{"DuringWithoutColonOrText",
                  lines({"1990.09--1994.07  甲（其间）"}),
                  "199009",
                  {"第1行“其间”之后应跟一个“中文”冒号"}},
        CheckCase{"DuringRangeReversedAndOutside",
                  lines({"2001.03--2005.06  乙（其间：2004.01--2003.01学习，2005.01--2006.01进修）"}),
                  "200103",
                  {"起始日期2004.01大于结束日期2003.01", "带“其间”的时间段2006.01不在2001.03--2005.06之间"}},
        CheckCase{"NoteEndOutside",
                  lines({"2001.03--2005.06  乙（2002.01--2006.01学习）"}),
                  "200103",
                  {"经历结束时间2006.01不在2001.03--2005.06之间"}},
        CheckCase{"NoteStartBeforeEntryIsFine",
                  lines({"2001.03--2005.06  乙（2000.01--2002.01学习）"}),
                  "200103",
                  {kPassed}},
        CheckCase{"NoteSingleDateOutside",
                  lines({"2001.03--2005.06  乙（2000.01任职）"}),
                  "200103",
                  {"经历2000.01不在2001.03--2005.06之间"}},
        CheckCase{"NoteConnectorAndFormat",
                  lines({"2001.03--2005.06  乙（2002.01—2003.1学习）"}),
                  "200103",
                  {"第1行括号内日期连接符不合规范：2002.01—应使用双短横线",
                   "第1行括号内日期格式不合规范，位置：2003.1"}},
        CheckCase{"EntryNumberCountsEntriesNotLines",
                  lines({"说明", "1990.09--1994.07  甲（期间：学习）"}),
                  "199009",
                  {"第1行出现错别字“期间”"}},
        CheckCase{"EveryNineNineNineNineIsMasked",
                  lines({"9999.1--2001.01  甲"}),
                  "200101",
                  {"日期格式不合规范，位置：****.1"}}};
    return cases;
}

// Each em dash becomes one hyphen, so a pair of them ends as the double hyphen the checker wants.
// A full-width space becomes two half-width ones, while commas and full-width hyphens stay.
const std::vector<CleanupCase>& punctuationCases()
{
    // In GBK “啊” is B0 A1 and “、” is A1 A2, so the bytes A1 A1 of a full-width space also appear
    // across these two characters. SameBytesAcrossTwoCharacters fails if replacement goes by bytes
    // instead of characters.
    static const std::vector<CleanupCase> cases{
        CleanupCase{"EmDashConnector", "1990.09——1994.07", "1990.09--1994.07"},
        CleanupCase{"FullWidthHyphensStay", "1990.09－－1994.07", "1990.09－－1994.07"},
        CleanupCase{"BracketsColonSemicolon", "(其间:2001.01--2002.01;学习)",
                    "（其间：2001.01--2002.01；学习）"},
        CleanupCase{"FullWidthSpace", "1990.09--1994.07　甲", "1990.09--1994.07  甲"},
        CleanupCase{"TwoFullWidthSpaces", "1990.09--1994.07　　甲", "1990.09--1994.07    甲"},
        CleanupCase{"SameBytesAcrossTwoCharacters", "啊、", "啊、"},
        CleanupCase{"CommasAndFullWidthStay", "甲,乙（丙）：；", "甲,乙（丙）：；"},
        CleanupCase{"Empty", "", ""}};
    return cases;
}

// A line break goes only when whitespace or another break follows it, and then takes the
// whitespace on both sides along: "A  \r\n  B" becomes "AB", while "A  \r\nB" keeps even its two
// spaces.
const std::vector<CleanupCase>& spacesCases()
{
    static const std::vector<CleanupCase> cases{
        CleanupCase{"BlankLine", "A\r\n\r\nB", "AB"},
        CleanupCase{"SpacesAroundTheBreak", "A  \r\n  B", "AB"},
        CleanupCase{"BreakBeforeTextStays", "A  \r\nB", "A  \r\nB"},
        CleanupCase{"Tab", "A\r\n\tB", "AB"},
        CleanupCase{"IndentedNote", "甲局科员\r\n    （其间：学习）", "甲局科员（其间：学习）"},
        CleanupCase{"WhitespaceAtTheEnd", "A\r\n  ", "A"},
        CleanupCase{"WhitespaceAtTheStart", "\r\n B", "B"},
        CleanupCase{"FullWidthSpaceIsNoWhitespace", "A\r\n　B", "A\r\n　B"},
        CleanupCase{"NoLineBreak", "A  B", "A  B"},
        CleanupCase{"Empty", "", ""}};
    return cases;
}
