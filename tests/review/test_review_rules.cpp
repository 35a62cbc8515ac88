// Each rule of the review on the example form with one or two fields
// changed: a row that breaks the rule, and rows right at its edge that pass.

#include "review/form_review.h"

#include "../base/gbk_literal.h"
#include "document/lrm_file.h"
#include "document/memory_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace velmora;
using namespace velmora::review;

namespace {

using Changes = std::vector<std::pair<std::string_view, std::string_view>>;

// One row of the table: the changes, in UTF-8, are laid over the example form before the review
// runs. A row speaks for its own rule alone, so a form that passes it may still break others. The
// views do not own their text, which is why the changed resumes are named constants and not
// temporaries.
struct RuleCase {
    const char* name;
    std::string_view rule;
    Changes changes;
    std::string_view field; ///< the field the finding names first; empty: the rule passes
};

// The example's resume, line by line, for rows that change one line of it.
constexpr std::string_view kStudy = "1988.09--1992.07  东江大学城市规划专业学习\r\n";
// An open entry: the end date is left out and replaced by spaces, so the text stays in the column
// it has in a closed entry.
constexpr std::string_view kCurrent = "2015.04--         东江市规划局副局长\r\n";

// Joins the lines as they are. They must bring their own \r\n, since nothing is put between them.
std::string resume(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines)
        text += line;
    return text;
}

// Strings that outlive the table rows pointing at them.
const std::string kOpenNotLast = resume({kStudy, "1992.07--         东江市规划设计院技术员\r\n", kCurrent});
// The middle entry is closed at 2015.04 and the last one alone is open, which the rule accepts. In
// the constant above, the entry from 1992.07 has no end although another follows.
const std::string kOpenOnlyLast = resume({kStudy, "1992.07--2015.04  东江市规划设计院技术员\r\n", kCurrent});
// The bad month is in an end date here and in a start date in the next constant. Together they
// cover both dates of an entry and both sides of the range 1 to 12.
const std::string kMonth13 = resume({kStudy, "1992.07--1992.13  东江市规划设计院技术员\r\n", kCurrent});
const std::string kMonth00 = resume({"1988.00--1992.07  东江大学城市规划专业学习\r\n", kCurrent});
// Month 12 is the last valid one. The gap up to 2015.04 does not matter, since the row asks about
// resume-date-invalid alone.
const std::string kMonth12 = resume({kStudy, "1992.07--1992.12  东江市规划设计院技术员\r\n", kCurrent});
// Starts at 1992.06, one month before the study entry ends: the smallest overlap that dates given
// by month can show.
const std::string kOverlap = resume({kStudy, "1992.06--2015.04  东江市规划设计院技术员\r\n", kCurrent});
// Starts in the month in which the study entry ends, which counts as following on and not as an
// overlap. The same text is the passing row for resume-date-characters.
const std::string kTouching = resume({kStudy, "1992.07--2015.04  东江市规划设计院技术员\r\n", kCurrent});
// Full-width digits and point in the start date. The rule has to recognise this as a date in the
// wrong characters and not pass it over as plain text.
const std::string kFullWidth = resume({"１９８８．０９--1992.07  东江大学城市规划专业学习\r\n", kCurrent});
// One slash in place of a point is enough; the end date of the same entry is written properly.
const std::string kSlash = resume({"1988/09--1992.07  东江大学城市规划专业学习\r\n", kCurrent});
// The break between the two entries is missing, so the range 1992.07--2015.04 follows directly on
// the study text.
const std::string kTwoOnOneLine = resume(
    {"1988.09--1992.07  东江大学城市规划专业学习1992.07--2015.04  东江市规划设计院技术员\r\n", kCurrent});
// Two ranges on one line again, but the second is inside the brackets of a note and belongs to the
// entry around it, so the rule must let it pass.
const std::string kNoteWithRange =
    resume({kStudy, "1992.07--2015.04  东江市规划设计院技术员（其间：1994.09--1996.07在东江大学进修）\r\n",
            kCurrent});
// The second line of the entry has neither a date nor an indent, so nothing marks it as a
// continuation.
const std::string kUnindented =
    resume({kStudy, "1992.07--2015.04  东江市规划设计院技术员、\r\n", "助理工程师\r\n", kCurrent});
// The same two lines with the second one indented, which is what ties it to the entry above.
const std::string kIndented = resume(
    {kStudy, "1992.07--2015.04  东江市规划设计院技术员、\r\n", "                  助理工程师\r\n", kCurrent});
// A note may start at the margin: its opening bracket sets it apart, so no indent is asked for.
const std::string kNoteAtStart = resume({kStudy, "1992.07--2015.04  东江市规划设计院技术员\r\n",
                                         "（其间：1994.09--1996.07在东江大学进修）\r\n", kCurrent});
// The example's reference date is 2024.12, which puts an entry from 2025.01 one month beyond it.
const std::string kAfterReference = resume(
    {kStudy, "1992.07--2024.12  东江市规划设计院技术员\r\n", "2025.01--         东江市规划局副局长\r\n"});
// The last entry starts in the reference month itself, which still passes.
const std::string kAtReference = resume(
    {kStudy, "1992.07--2024.12  东江市规划设计院技术员\r\n", "2024.12--         东江市规划局副局长\r\n"});
// The entry starts long before the reference and is open; what lies beyond 2024.12 is the end of
// the study period in its note, 2025.01. The finding therefore depends on dates inside notes being
// read as well.
const std::string kNoteAfterReference =
    resume({kStudy, "1992.07--         东江市规划局副局长（其间：2024.09--2025.01在东江市委党校学习）\r\n"});
// The example's birth month is 1970.05. This entry starts one month earlier and breaks the rule;
// the next constant starts in that very month and passes.
const std::string kBeforeBirth = resume({"1970.04--1992.07  东江大学城市规划专业学习\r\n", kCurrent});
const std::string kAtBirth = resume({"1970.05--1992.07  东江大学城市规划专业学习\r\n", kCurrent});
// The first entry is already work, so a work date of 1992.06 agrees with it. With the example's
// own resume the same date breaks work-date-resume, while 1992.07 passes.
const std::string kWorkFirst = resume({"1992.06--1992.07  东江市规划设计院见习\r\n", kCurrent});

const std::vector<RuleCase>& ruleCases()
{
    // A year alone breaks a rule when no month of it would fit. A father born in 1955 may be 15
    // years older than someone born in 1970.05, so he passes; one born in 1956 is at most 14 years
    // and 4 months older and fails. A filling date outranks the computing date: 20230615 makes
    // work from 2023.07 too late, though 2024.12 would allow it. A party date before birth passes
    // party-age, because date-before-birth reports it.
    static const std::vector<RuleCase> cases{
        // Dates.
        {"BirthNotADate", "date-format", {{"MemShengYue", "a2"}}, "MemShengYue"},
        {"BirthMonth13", "date-format", {{"MemShengYue", "197513"}}, "MemShengYue"},
        {"BirthMonth12", "date-format", {{"MemShengYue", "197012"}}, ""},
        {"BirthWithPoint", "date-format", {{"MemShengYue", "1970.05"}}, ""},
        {"BirthWithDay", "date-format", {{"MemShengYue", "19700531"}}, ""},
        {"BirthWithNoSuchDay", "date-format", {{"MemShengYue", "19700231"}}, "MemShengYue"},
        {"BirthYearAlone", "date-format", {{"MemShengYue", "1970"}}, "MemShengYue"},
        {"PartyYear1899", "date-format", {{"MemRuDang", "189912"}}, "MemRuDang"},
        {"PartyYear1900", "date-format", {{"MemRuDang", "190001"}}, ""},
        {"PartyWithDemocraticParty", "date-format", {{"MemRuDang", "199206民盟"}}, ""},
        {"PartyWithPartyInBrackets", "date-format", {{"MemRuDang", "1992.06（九三学社）"}}, ""},
        {"PartyWithOtherText", "date-format", {{"MemRuDang", "199206入党"}}, "MemRuDang"},
        {"WorkFullWidthDigits", "date-format", {{"MemGongZuo", "１９９２０７"}}, "MemGongZuo"},
        {"WorkEmpty", "date-format", {{"MemGongZuo", ""}}, ""},
        {"FillingDateMonthOneDigit", "date-format", {{"MemTianBiao", "2024.1"}}, "MemTianBiao"},
        {"ComputingYearAlone", "date-format", {{"MemJiSuan", "2024"}}, ""},
        {"MemberYearAlone", "date-format", {{"MemShengRi3", "1945"}}, ""},
        {"MemberFiveDigits", "date-format", {{"MemShengRi3", "19451"}}, "MemShengRi3"},
        {"WorkAfterReference", "date-after-reference", {{"MemGongZuo", "202501"}}, "MemGongZuo"},
        {"WorkAtReference", "date-after-reference", {{"MemGongZuo", "202412"}}, ""},
        {"MemberBornAfterReference", "date-after-reference", {{"MemShengRi2", "202501"}}, "MemShengRi2"},
        {"FillingDateIsTheReference",
         "date-after-reference",
         {{"MemTianBiao", "20230615"}, {"MemGongZuo", "202307"}},
         "MemGongZuo"},
        {"AtTheFillingDate",
         "date-after-reference",
         {{"MemTianBiao", "20230615"}, {"MemGongZuo", "202306"}},
         ""},
        {"AfterToday", "date-after-reference", {{"MemJiSuan", ""}, {"MemGongZuo", "202507"}}, "MemGongZuo"},
        {"Today", "date-after-reference", {{"MemJiSuan", ""}, {"MemGongZuo", "202506"}}, ""},
        {"WorkBeforeBirth", "date-before-birth", {{"MemGongZuo", "197004"}}, "MemGongZuo"},
        {"WorkInTheMonthOfBirth", "date-before-birth", {{"MemGongZuo", "197005"}}, ""},
        {"PartyBeforeBirth", "date-before-birth", {{"MemRuDang", "196912"}}, "MemRuDang"},
        {"ResumeBeforeBirth", "date-before-birth", {{"MemJianLi", kBeforeBirth}}, "MemJianLi"},
        {"ResumeAtBirth", "date-before-birth", {{"MemJianLi", kAtBirth}}, ""},
        // Ages.
        {"PartyAt15", "party-age", {{"MemRuDang", "198506"}}, "MemRuDang"},
        {"PartyAMonthBefore18", "party-age", {{"MemRuDang", "198804"}}, "MemRuDang"},
        {"PartyAt18ToTheMonth", "party-age", {{"MemRuDang", "198805"}}, ""},
        {"PartyBeforeBirthIsADateFault", "party-age", {{"MemRuDang", "196901"}}, ""},
        {"DemocraticPartyAt17", "party-age", {{"MemRuDang", "198801民盟"}}, "MemRuDang"},
        {"WorkAMonthBefore16", "work-age", {{"MemGongZuo", "198604"}}, "MemGongZuo"},
        {"WorkAt16ToTheMonth", "work-age", {{"MemGongZuo", "198605"}}, ""},
        {"Age17", "age-range", {{"MemShengYue", "200701"}}, "MemShengYue"},
        {"Age18ToTheMonth", "age-range", {{"MemShengYue", "200612"}}, ""},
        {"Age70AndElevenMonths", "age-range", {{"MemShengYue", "195401"}}, ""},
        {"Age71", "age-range", {{"MemShengYue", "195312"}}, "MemShengYue"},
        {"AgeAtComputingYearAlone", "age-range", {{"MemJiSuan", "2024"}, {"MemShengYue", "200612"}}, ""},
        {"AgeAtFillingDate",
         "age-range",
         {{"MemTianBiao", "20240101"}, {"MemShengYue", "200612"}},
         "MemShengYue"},
        {"NoComputingDate", "age-date-empty", {{"MemJiSuan", ""}}, "MemJiSuan"},
        {"ComputingDateGiven", "age-date-empty", {{"MemJiSuan", "2024"}}, ""},
        // Career.
        {"WorkBeforeFirstWork", "work-date-resume", {{"MemGongZuo", "199206"}}, "MemGongZuo"},
        {"WorkAtFirstWork", "work-date-resume", {{"MemGongZuo", "199207"}}, ""},
        {"FirstEntryIsWork", "work-date-resume", {{"MemJianLi", kWorkFirst}, {"MemGongZuo", "199206"}}, ""},
        {"CurrentPostElsewhere", "current-post-resume", {{"MemXianRen", "东江市规划局局长"}}, "MemXianRen"},
        {"CurrentPostWithRank", "current-post-resume", {{"MemXianRen", "东江市规划局副局长（正处级）"}}, ""},
        {"CurrentPostSpaced", "current-post-resume", {{"MemXianRen", "东江市 规划局副局长"}}, ""},
        {"CurrentPostsBoth", "current-post-resume", {{"MemXianRen", "东江市规划局、副局长"}}, ""},
        // Education.
        {"SchoolNotInResume",
         "school-resume",
         {{"MemQuanRiBiYe1", "南江大学城市规划专业"}},
         "MemQuanRiBiYe1"},
        {"SchoolInResume", "school-resume", {{"MemQuanRiBiYe1", "东江大学建筑系"}}, ""},
        {"SchoolWithoutSchoolWord", "school-resume", {{"MemQuanRiBiYe1", "东江市委党校"}}, ""},
        {"SecondSchoolNotInResume", "school-resume", {{"MemQuanRiBiYe2", "西江学院"}}, "MemQuanRiBiYe2"},
        {"LevelUnknown", "education-level", {{"MemQuanRiXueli", "本科生"}}, "MemQuanRiXueli"},
        {"LevelDegreeAsLevel", "education-level", {{"MemZaiZhiXueLi", "博士"}}, "MemZaiZhiXueLi"},
        {"LevelVariant", "education-level", {{"MemQuanRiXueli", "大学本科"}}, ""},
        {"LevelPartySchool", "education-level", {{"MemZaiZhiXueLi", "省委党校研究生"}}, ""},
        {"DegreeWithoutLevel", "degree-name", {{"MemQuanRiXueWei", "工学"}}, "MemQuanRiXueWei"},
        {"DegreeIsALevel", "degree-name", {{"MemZaiZhiXueWei", "硕士研究生"}}, "MemZaiZhiXueWei"},
        {"DegreeWithWord", "degree-name", {{"MemQuanRiXueWei", "工学学士学位"}}, ""},
        {"DegreeWithNote", "degree-name", {{"MemZaiZhiXueWei", "工商管理硕士（MBA）"}}, ""},
        {"MasterWithUniversity", "degree-level", {{"MemZaiZhiXueLi", "大学"}}, "MemZaiZhiXueWei"},
        {"MasterWithGraduate", "degree-level", {{"MemZaiZhiXueLi", "研究生"}}, ""},
        {"BachelorWithCollege", "degree-level", {{"MemQuanRiXueli", "大专"}}, "MemQuanRiXueWei"},
        {"BachelorWithUniversity", "degree-level", {{"MemQuanRiXueli", "大学本科"}}, ""},
        // The person.
        {"SexWord", "sex", {{"MemXingBie", "男性"}}, "MemXingBie"},
        {"SexFemale", "sex", {{"MemXingBie", "女"}}, ""},
        {"NationalityWithoutZu", "nationality", {{"MemMinZu", "汉"}}, "MemMinZu"},
        {"NationalityUnknown", "nationality", {{"MemMinZu", "穿青人"}}, "MemMinZu"},
        {"NationalityLong", "nationality", {{"MemMinZu", "柯尔克孜族"}}, ""},
        {"NameWithSpace", "name-characters", {{"MemXingMing", "张 明远"}}, "MemXingMing"},
        {"NameWithFullWidthSpace", "name-characters", {{"MemXingMing", "张　明远"}}, "MemXingMing"},
        {"NameWithStop", "name-characters", {{"MemXingMing", "张明远。"}}, "MemXingMing"},
        {"NameWithMiddleDot", "name-characters", {{"MemXingMing", "阿依古丽·买买提"}}, ""},
        {"NativePlaceWithProvince", "place-names", {{"MemJiGuan", "江苏省东江市"}}, "MemJiGuan"},
        {"BirthPlaceWithCounty", "place-names", {{"MemChuSheng", "江苏东江县"}}, "MemChuSheng"},
        {"Municipality", "place-names", {{"MemJiGuan", "上海"}}, ""},
        {"HealthEmpty", "empty-field", {{"MemJianKang", ""}}, "MemJianKang"},
        {"ReasonEmpty", "empty-field", {{"MemLiYou", " "}}, "MemLiYou"},
        {"HealthGiven", "empty-field", {{"MemJianKang", "良好"}}, ""},
        {"AwardsEmpty", "none-written", {{"MemJiangCheng", ""}}, "MemJiangCheng"},
        {"AwardsNone", "none-written", {{"MemJiangCheng", "无"}}, ""},
        {"AppraisalEmpty", "none-written", {{"MemKaoHe", ""}}, "MemKaoHe"},
        // The resume.
        {"OpenEntryNotLast", "resume-open-entry", {{"MemJianLi", kOpenNotLast}}, "MemJianLi"},
        {"OpenEntryLast", "resume-open-entry", {{"MemJianLi", kOpenOnlyLast}}, ""},
        {"Month13", "resume-date-invalid", {{"MemJianLi", kMonth13}}, "MemJianLi"},
        {"Month00", "resume-date-invalid", {{"MemJianLi", kMonth00}}, "MemJianLi"},
        {"Month12", "resume-date-invalid", {{"MemJianLi", kMonth12}}, ""},
        {"Overlap", "resume-overlap", {{"MemJianLi", kOverlap}}, "MemJianLi"},
        {"StartsAtPreviousEnd", "resume-overlap", {{"MemJianLi", kTouching}}, ""},
        {"FullWidthDate", "resume-date-characters", {{"MemJianLi", kFullWidth}}, "MemJianLi"},
        {"SlashDate", "resume-date-characters", {{"MemJianLi", kSlash}}, "MemJianLi"},
        {"ProperDates", "resume-date-characters", {{"MemJianLi", kTouching}}, ""},
        {"TwoEntriesOnALine", "resume-one-entry-per-line", {{"MemJianLi", kTwoOnOneLine}}, "MemJianLi"},
        {"RangeInANote", "resume-one-entry-per-line", {{"MemJianLi", kNoteWithRange}}, ""},
        {"LineWithoutDateOrIndent", "resume-indent", {{"MemJianLi", kUnindented}}, "MemJianLi"},
        {"IndentedLine", "resume-indent", {{"MemJianLi", kIndented}}, ""},
        {"NoteAtLineStart", "resume-indent", {{"MemJianLi", kNoteAtStart}}, ""},
        {"EntryAfterReference", "resume-after-reference", {{"MemJianLi", kAfterReference}}, "MemJianLi"},
        {"EntryAtReference", "resume-after-reference", {{"MemJianLi", kAtReference}}, ""},
        {"NoteAfterReference", "resume-after-reference", {{"MemJianLi", kNoteAfterReference}}, "MemJianLi"},
        // The family.
        {"RelationUnusual", "family-relation", {{"MemChengWei1", "老婆"}}, "MemChengWei1"},
        {"RelationUsual", "family-relation", {{"MemChengWei1", "妻子"}}, ""},
        {"RelationMissing", "family-row", {{"MemChengWei1", ""}}, "MemChengWei1"},
        {"NameMissing", "family-row", {{"MemXingMing2", ""}}, "MemXingMing2"},
        {"EmptyRows", "family-row", {{"MemChengWei5", ""}}, ""},
        {"FatherYounger", "family-age", {{"MemShengRi3", "197501"}}, "MemShengRi3"},
        {"Father14YearsOlder", "family-age", {{"MemShengRi3", "195601"}}, "MemShengRi3"},
        {"Father15YearsOlder", "family-age", {{"MemShengRi3", "195505"}}, ""},
        {"FatherInAYear15Older", "family-age", {{"MemShengRi3", "1955"}}, ""},
        {"FatherInAYear14Older", "family-age", {{"MemShengRi3", "1956"}}, "MemShengRi3"},
        {"Son14YearsYounger", "family-age", {{"MemShengRi2", "198504"}}, "MemShengRi2"},
        {"Son15YearsYounger", "family-age", {{"MemShengRi2", "198505"}}, ""},
        {"Wife20YearsOlderAndAMonth", "family-age", {{"MemShengRi1", "195004"}}, "MemShengRi1"},
        {"Wife20YearsOlder", "family-age", {{"MemShengRi1", "195005"}}, ""},
        {"PoliticalShort", "family-political", {{"MemZhengZhi1", "党员"}}, "MemZhengZhi1"},
        {"PoliticalDemocraticParty", "family-political", {{"MemZhengZhi1", "九三学社社员"}}, ""},
        {"MemberWithoutBirth", "family-birth", {{"MemShengRi4", ""}}, "MemShengRi4"},
        {"DeceasedWithoutBirth", "family-birth", {{"MemShengRi4", ""}, {"MemDanWei4", "已去世"}}, ""},
        {"LateWithoutBirth",
         "family-birth",
         {{"MemShengRi4", ""}, {"MemDanWei4", "原东江市纺织厂职工（已故）"}},
         ""},
    };
    // The suite and the coverage test below share this one vector. Its views into the constants
    // above stay valid while tests run, as both have static lifetime.
    return cases;
}

// Loaded anew for each row, so the changes of one case cannot carry over into the next.
MemoryForm exampleForm()
{
    MemoryForm form;
    loadLrmTexts(form, QStringLiteral(VELMORA_SOURCE_DIR "/examples/张明远.lrm"));
    return form;
}

// The rows that empty MemJiSuan fall back on this day: work from 2025.07 is then too late, and
// 2025.06 passes. Where the form names a valid date, that one is used instead.
ReviewOptions options()
{
    ReviewOptions options;
    options.today = QDate(2025, 6, 15);
    return options;
}

class ReviewRuleCase : public testing::TestWithParam<RuleCase> {};

TEST_P(ReviewRuleCase, FindsWhatBreaksTheRuleOnly)
{
    const RuleCase& c = GetParam();
    // A misspelt identifier would match no finding, and a row that expects none would then pass
    // without testing anything.
    ASSERT_NE(findRule(c.rule), nullptr) << c.rule;
    MemoryForm form = exampleForm();
    for (const auto& [control, text] : c.changes)
        form.setText(control, G(text));

    // Holds pointers into the vector declared next, so that vector must not change or go away
    // while they are in use.
    std::vector<const Finding*> found;
    const std::vector<Finding> findings = reviewForm(form, options());
    // Findings of other rules are ignored, because one change can break several. The party date
    // 196901, for example, passes party-age but lies before the birth in 1970.05.
    for (const Finding& finding : findings)
        if (finding.rule->id == c.rule)
            found.push_back(&finding);

    if (c.field.empty()) {
        // Prints the message of each unwanted finding, which says more about the cause than a
        // count would.
        for (const Finding* finding : found)
            ADD_FAILURE() << "unexpected: " << finding->message.toStdString();
        return;
    }
    // One fault must give one finding, not a repeat for each field it touches. The assertion also
    // guards the index 0 used from here on.
    ASSERT_EQ(found.size(), 1u);
    ASSERT_FALSE(found[0]->fields.empty());
    // Order matters: the first field is the one the user is sent to, and the fields it was
    // compared with come after it.
    EXPECT_EQ(found[0]->fields[0], c.field);
    // A percent sign left in the text points to a place marker of the message that was not filled
    // in.
    EXPECT_FALSE(found[0]->message.contains(u'%')) << found[0]->message.toStdString();
    // A finding about the resume names its lines, and only such a finding.
    const bool aboutResume = std::ranges::find(found[0]->fields, "MemJianLi") != found[0]->fields.end();
    // Lines may be given only if MemJianLi is among the fields, in whatever position.
    EXPECT_TRUE(found[0]->resumeLines.empty() || aboutResume);
    // Reads as "if the resume is the first field, there must be lines". A finding that names the
    // resume second, after the field to correct, may do without them.
    EXPECT_TRUE(found[0]->fields[0] != "MemJianLi" || !found[0]->resumeLines.empty());
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rules, ReviewRuleCase, testing::ValuesIn(ruleCases()),
                         [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

// Every rule of the table has a row that breaks it and a row that passes.
TEST(ReviewRules, EveryRuleHasCasesOnBothSides)
{
    std::set<std::string_view> failing, passing;
    // An empty field marks a passing row, the same test that the parameterised case uses to choose
    // its branch.
    for (const RuleCase& c : ruleCases())
        (c.field.empty() ? passing : failing).insert(c.rule);
    // Goes through the rule table and not through the rows, so a rule added without cases fails
    // here until it has at least one row of each kind.
    for (const Rule& rule : reviewRules()) {
        EXPECT_TRUE(failing.contains(rule.id)) << rule.id;
        EXPECT_TRUE(passing.contains(rule.id)) << rule.id;
    }
}

} // namespace
