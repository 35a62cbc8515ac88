/*
 * Holds the review's rules as one constant table and turns what a check finds into a finished
 * message. Each row ties an identifier, a severity, a message pattern and the controls concerned
 * to a check function, which receives the facts and a RuleReport. The report's add() fills the
 * pattern and appends a Finding that points back to its rule. The table and the field lists are
 * constants at namespace scope, so pointers and spans into them stay valid while the program runs.
 */
#include "review/review_rules.h"

#include "review/review_checks.h"

#include <array>

namespace velmora::review {
namespace {

using enum Severity;
using Fields = std::string_view[];

// Builds the seven names by joining string literals, so `column` must be a literal and not a
// variable. The digits 1 to 7 match the member numbers that familyControl appends; a change in the
// number of family rows has to be made here as well.
#define VELMORA_FAMILY(column)                                                                               \
    column "1", column "2", column "3", column "4", column "5", column "6", column "7"

// Five single dates and seven family birth dates, twelve controls in all. Fields is an array of
// unknown bound, so the compiler counts the names and a list can grow without a size to adjust.
constexpr Fields kFieldDates{"MemShengYue", "MemRuDang", "MemGongZuo",
                             "MemTianBiao", "MemJiSuan", VELMORA_FAMILY("MemShengRi")};
// ReviewFacts::birth() is empty when MemShengYue cannot be read, so a comparison with the birth
// date has to test it first.
constexpr Fields kBeforeBirth{"MemRuDang", "MemGongZuo", "MemJianLi", "MemShengYue"};
constexpr Fields kPartyAge{"MemRuDang", "MemShengYue"};
constexpr Fields kWorkAge{"MemGongZuo", "MemShengYue"};
// Both reference controls are listed because referenceDate falls back from MemTianBiao to
// MemJiSuan, so an edit in either can change the computed age.
constexpr Fields kAge{"MemShengYue", "MemTianBiao", "MemJiSuan"};
// MemTianBiao is absent here: the printed ages are reckoned from MemJiSuan alone, so a filled
// MemTianBiao does not make up for an empty one.
constexpr Fields kAgeDate{"MemJiSuan", "MemShengYue"};
// MemJianLi stands for the whole resume. Single lines are not controls; a finding names them
// through resumeLines.
constexpr Fields kWorkInResume{"MemGongZuo", "MemJianLi"};
constexpr Fields kCurrentPost{"MemXianRen", "MemJianLi"};
constexpr Fields kSchool{"MemQuanRiBiYe1", "MemQuanRiBiYe2", "MemJianLi"};
// string_view compares with regard to case, so the "Xueli" of the first name and the "XueLi" of
// the second must be kept exactly as they stand.
constexpr Fields kLevels{"MemQuanRiXueli", "MemZaiZhiXueLi"};
constexpr Fields kDegrees{"MemQuanRiXueWei", "MemZaiZhiXueWei"};
// Each degree is followed by the level it is compared with, so the list holds two pairs.
constexpr Fields kDegreeLevels{"MemQuanRiXueWei", "MemQuanRiXueli", "MemZaiZhiXueWei", "MemZaiZhiXueLi"};
constexpr Fields kSex{"MemXingBie"};
constexpr Fields kNationality{"MemMinZu"};
constexpr Fields kName{"MemXingMing"};
constexpr Fields kPlaces{"MemJiGuan", "MemChuSheng"};
// The controls that everybody has something to write in. Those where "无" is a proper answer belong
// in kNoneWritten, whose rule has another message.
constexpr Fields kRequired{"MemXingMing", "MemXingBie", "MemShengYue", "MemMinZu",  "MemJiGuan",
                           "MemChuSheng", "MemGongZuo", "MemJianKang", "MemJianLi", "MemLiYou"};
// Its rule shares checkFieldsFilled with the one for kRequired. A check is given only the facts
// and the report, so RuleReport::rule() is what tells the two apart.
constexpr Fields kNoneWritten{"MemJiangCheng", "MemKaoHe"};
constexpr Fields kResume{"MemJianLi"};
constexpr Fields kResumeReference{"MemJianLi", "MemTianBiao", "MemJiSuan"};
constexpr Fields kRelations{VELMORA_FAMILY("MemChengWei")};
// Five columns of seven rows, 35 controls: the same five that FamilyMember::isEmpty looks at to
// tell whether a row is used.
constexpr Fields kFamilyRows{VELMORA_FAMILY("MemChengWei"), VELMORA_FAMILY("MemXingMing"),
                             VELMORA_FAMILY("MemShengRi"), VELMORA_FAMILY("MemZhengZhi"),
                             VELMORA_FAMILY("MemDanWei")};
// The person's own birth date is included because each member's date is set against it.
constexpr Fields kFamilyAges{VELMORA_FAMILY("MemShengRi"), VELMORA_FAMILY("MemChengWei"), "MemShengYue"};
constexpr Fields kPolitical{VELMORA_FAMILY("MemZhengZhi")};
// MemDanWei is listed because the note "已去世" goes there, which the message offers in place of a
// birth date.
constexpr Fields kFamilyBirths{VELMORA_FAMILY("MemShengRi"), VELMORA_FAMILY("MemXingMing"),
                               VELMORA_FAMILY("MemDanWei")};

#undef VELMORA_FAMILY

// The one table of the review. Messages name the field and say what to do.
constexpr std::array kRules{
    // Dates.
    Rule{"date-format", "日期", kFieldDates, Error, "%1“%2”不是有效的年月：请写年和月共六位数字，如“197005”",
         "年龄、党龄、工龄和打印的年龄都从这些日期算出；入党时间后可写民主党派名称", checkDateFormat},
    Rule{"date-after-reference", "日期", kFieldDates, Error, "%1%2晚于%3%4，请核对",
         "表上的日期都是填表时已经过去的日子", checkDateAfterReference},
    Rule{"date-before-birth", "日期", kBeforeBirth, Error, "%1%2早于出生年月%3，请核对",
         "入党、工作和简历中的经历都在出生之后", checkDateBeforeBirth},
    // Ages.
    Rule{"party-age", "年龄", kPartyAge, Error, "入党时间%1时只有%2岁（出生年月%3），不满18岁，请核对",
         "年满十八岁才能入党，民主党派亦然", checkPartyAge},
    Rule{"work-age", "年龄", kWorkAge, Reminder, "参加工作时间%1时只有%2岁（出生年月%3），不满16岁，请核对",
         "不满十六岁不能参加工作；早年参军、下乡的确有其事", checkWorkAge},
    Rule{"age-range", "年龄", kAge, Reminder, "按%1%2计算年龄为%3岁，不在18至70岁之间，请核对出生年月",
         "任免的干部在18至70岁之间，超出的多是出生年月写错", checkAgeRange},
    Rule{"age-date-empty", "年龄", kAgeDate, Reminder,
         "计算年龄时间未填写：打印的表上年龄将空缺，请填写计算年龄的年月，如“202412”",
         "打印的本人和家庭成员的年龄按计算年龄时间算出", checkAgeDateEmpty},
    // Career.
    Rule{"work-date-resume", "经历", kWorkInResume, Reminder,
         "参加工作时间%1早于简历中第一段工作经历的开始%2（简历第%3行），请核对",
         "参加工作时间是简历中第一段不是学习的经历开始的时间", checkWorkDateInResume},
    Rule{"current-post-resume", "经历", kCurrentPost, Reminder,
         "现任职务“%1”没有写在简历最后一段经历（第%2行）中，请使两处一致",
         "简历的最后一段经历是现任职务，两处应当写得一样", checkCurrentPost},
    // Education.
    Rule{"school-resume", "学历", kSchool, Reminder,
         "全日制教育的毕业院校“%1”没有出现在简历中，请核对校名或补写学习经历",
         "全日制教育的学校应能在简历的学习经历中找到", checkSchoolInResume},
    Rule{"education-level", "学历", kLevels, Reminder,
         "%1“%2”不是通用的学历名称，应为研究生、大学、大专、中专、高中、初中或小学",
         "学历按国家的学历层次填写，学位另填", checkEducationLevel},
    Rule{"degree-name", "学历", kDegrees, Reminder, "%1“%2”应以“学士”“硕士”或“博士”结尾，如“工学学士”",
         "学位写学科门类和学位级别，如“管理学硕士”", checkDegreeName},
    Rule{"degree-level", "学历", kDegreeLevels, Reminder,
         "%1“%2”一般对应%3学历，%4却是“%5”，请核对（以同等学力获得学位的不必改）",
         "硕士、博士学位由研究生教育授予，学士学位由大学本科授予；同等学力者除外", checkDegreeForLevel},
    // The person.
    Rule{"sex", "个人", kSex, Error, "性别“%1”应写“男”或“女”", "性别只有男、女两种写法", checkSex},
    Rule{"nationality", "个人", kNationality, Error, "民族“%1”不是56个民族的规范名称，请写全称，如“%2”",
         "民族写56个民族之一的全称，带“族”字", checkNationality},
    Rule{"name-characters", "个人", kName, Reminder,
         "姓名“%1”含有空格或标点，请删去（少数民族姓名中间的点用“·”）",
         "姓名不加空格，打印时两个字的姓名会自动加空", checkName},
    Rule{"place-names", "个人", kPlaces, Reminder,
         "%1“%2”不必写“省”“市”“县”等字，如“江苏南京”，直辖市只写“上海”",
         "籍贯和出生地按惯例写省和市、县的名称，不带行政区划的字", checkPlaceNames},
    Rule{"empty-field", "个人", kRequired, Reminder, "%1未填写，请填写",
         "表上这些栏目每个人都有，空着的多是漏填", checkFieldsFilled},
    Rule{"none-written", "个人", kNoneWritten, Reminder, "%1未填写：没有的请写“无”",
         "没有奖惩或考核结果的写“无”，以免看作漏填", checkFieldsFilled},
    // The resume.
    Rule{"resume-open-entry", "简历", kResume, Error,
         "简历第%1行“%2”没有结束日期，却不是最后一段经历，请补上结束日期",
         "只有最后一段（现任职务）的经历不写结束日期", checkOpenEntryLast},
    Rule{"resume-date-invalid", "简历", kResume, Error, "简历第%1行的日期“%2”不是有效的年月，月份应为01至12",
         "简历的日期写年和月，月份只有01至12", checkResumeDateValid},
    Rule{"resume-overlap", "简历", kResume, Error,
         "简历第%1行的经历从%2开始，早于上一段经历的结束%3，请核对两段经历的日期",
         "每段经历从上一段结束时开始，同时发生的写在括号内的“其间”里", checkResumeOverlap},
    Rule{"resume-date-characters", "简历", kResume, Error, "简历第%1行的日期“%2”应写作“%3”",
         "简历的日期用半角数字，年和月之间用半角的点，月份两位", checkResumeDateCharacters},
    Rule{"resume-one-entry-per-line", "简历", kResume, Error,
         "简历第%1行写了两段经历（第二段从“%2”起），请把第二段另起一行",
         "每段经历各占一行，以它的起止日期开头", checkOneEntryPerLine},
    Rule{"resume-indent", "简历", kResume, Error,
         "简历第%1行既没有日期也没有缩进：续写上一段经历的请以空格缩进，另一段经历请写上起止日期",
         "每行以日期开头，或缩进续写上一行的经历", checkResumeIndent},
    Rule{"resume-after-reference", "简历", kResumeReference, Error, "简历第%1行的日期%2晚于%3%4，请核对",
         "简历写到填表时为止", checkResumeAfterReference},
    // The family.
    Rule{"family-relation", "家庭", kRelations, Reminder,
         "家庭成员%1的称谓“%2”不是常用的称谓，如妻子、丈夫、儿子、女儿、父亲、母亲、岳父、岳母",
         "称谓写成员与本人的关系，用通用的叫法", checkRelation},
    Rule{"family-row", "家庭", kFamilyRows, Reminder, "家庭成员%1没有填写%2，请补上",
         "每位成员都写称谓和姓名", checkFamilyRow},
    Rule{"family-age", "家庭", kFamilyAges, Reminder,
         "家庭成员%1（%2）出生于%3，本人出生于%4：%5，请核对出生日期",
         "父母比子女年长、夫妻年龄相近；相差悬殊的多是日期写错", checkFamilyAges},
    Rule{"family-political", "家庭", kPolitical, Reminder,
         "家庭成员%1的政治面貌“%2”不是规范写法，应为中共党员、中共预备党员、共青团员、"
         "民主党派成员（如民盟盟员）、无党派人士或群众",
         "政治面貌按规范名称填写", checkPolitical},
    Rule{"family-birth", "家庭", kFamilyBirths, Reminder,
         "家庭成员%1“%2”没有出生日期，请填写（已去世的请在工作单位及职务中写“已去世”）",
         "打印的表上成员的年龄由出生日期算出", checkFamilyBirth},
};

} // namespace

QString severityName(Severity severity)
{
    // Anything but Error is named as a reminder, so a third severity would need its own case here.
    return severity == Error ? QStringLiteral("错误") : QStringLiteral("提醒");
}

std::span<const Rule> reviewRules()
{
    return kRules;
}

const Rule* findRule(std::string_view id)
{
    // By reference, as the address of the element is returned; a copy would be gone after the
    // loop. With two rows of one identifier the later could not be found.
    for (const Rule& rule : kRules)
        if (rule.id == id)
            return &rule;
    // Callers must expect this for an identifier that the table does not hold.
    return nullptr;
}

void RuleReport::add(std::vector<std::string_view> fields, const QStringList& arguments,
                     std::vector<int> resumeLines)
{
    // "%n" replaced in one pass, so that an argument holding "%2" stays as it is.
    const QString pattern = QString::fromUtf8(rule_.message.data(), qsizetype(rule_.message.size()));
    QString message;
    // Only a guess at the length of the arguments; longer ones make the string grow.
    message.reserve(pattern.size() + 32);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Just one digit is read, so "%12" means "%1" followed by "2". "%0" and a "%" at the very
        // end are copied as they stand.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            // From 0: with the arguments "1988.05", "17" and "1970.06", the "%2" of party-age
            // gives n = 1 and inserts "17".
            const qsizetype n = pattern[i + 1].unicode() - u'1';
            // A placeholder without an argument vanishes from the message, and surplus arguments
            // are ignored.
            if (n < arguments.size())
                message += arguments[n];
            // Steps over the digit; the loop itself steps over the "%".
            ++i;
            continue;
        }
        message += pattern[i];
    }
    // The finding keeps the rule's address and views of the control names, not copies. Both must
    // outlive it, so the names should come from literals or from familyControl, not from a
    // temporary string. The vector may grow here, which invalidates references to earlier
    // findings.
    findings_.push_back({&rule_, std::move(fields), std::move(message), std::move(resumeLines)});
}

} // namespace velmora::review
