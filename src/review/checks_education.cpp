// Education: the levels and degrees, and the school in the resume.

#include "review/review_checks.h"

#include <array>

namespace velmora::review {
namespace {

// The levels of education, lowest first.
enum class Level { Unknown, Primary, Junior, Senior, College, University, Graduate };

// The names are compared whole, so the order of the table below does not matter.
struct LevelName {
    std::u16string_view name;
    Level level;
};

// The names of the levels and their usual variants.
constexpr std::array<LevelName, 21> kLevelNames{{
    {u"研究生", Level::Graduate},   {u"博士研究生", Level::Graduate},   {u"硕士研究生", Level::Graduate},
    {u"研究生班", Level::Graduate}, {u"大学", Level::University},       {u"大学本科", Level::University},
    {u"本科", Level::University},   {u"大学普通班", Level::University}, {u"大专", Level::College},
    {u"大学专科", Level::College},  {u"专科", Level::College},          {u"中专", Level::Senior},
    {u"中等专科", Level::Senior},   {u"中等专业", Level::Senior},       {u"中技", Level::Senior},
    {u"技校", Level::Senior},       {u"职高", Level::Senior},           {u"中等职业", Level::Senior},
    {u"高中", Level::Senior},       {u"初中", Level::Junior},           {u"小学", Level::Primary},
}};

// "中央党校研究生", "省委党校大学", "研究生学历", "大学毕业": the level itself.
Level levelOf(QString text)
{
    // Everything up to and including the last "党校" goes: in "中央党校研究生" it is found at 2, and mid(4)
    // leaves "研究生".
    if (const qsizetype school = text.lastIndexOf(u"党校"); school >= 0)
        text = text.mid(school + 2);
    // Taken off after the school, so that "在职" is found at the start whether or not a school stood
    // before it.
    if (text.startsWith(u"在职"))
        text = text.mid(2);
    // Each suffix is taken off at most once, in this order: "大学学历" and "大学毕业" both become "大学".
    for (std::u16string_view suffix : {std::u16string_view(u"学历"), std::u16string_view(u"毕业")})
        if (text.endsWith(view(suffix)))
            text.chop(qsizetype(suffix.size()));
    // Only the whole remaining text counts, so a level with other words around it, like an empty
    // text, ends as Unknown.
    for (const LevelName& name : kLevelNames)
        if (text == view(name.name))
            return name.level;
    return Level::Unknown;
}

// The level a degree is given at: 学士, 硕士 or 博士 at the end, after
// "学位" and a note in brackets are taken off; Unknown for any other text.
Level degreeLevel(QString text)
{
    // The note goes first, because "学位" and the degree are looked for only at the end:
    // "法学学士学位（在职）" becomes "法学学士学位", then "法学学士", which is University. With open > 0 a text that
    // is nothing but a note is not cut to nothing.
    if (text.endsWith(u'）') || text.endsWith(u')'))
        if (const qsizetype open = std::max(text.lastIndexOf(u'（'), text.lastIndexOf(u'(')); open > 0)
            text.truncate(open);
    if (text.endsWith(u"学位"))
        text.chop(2);
    if (text.endsWith(u"学士"))
        return Level::University;
    if (text.endsWith(u"硕士") || text.endsWith(u"博士"))
        return Level::Graduate;
    return Level::Unknown;
}

// The controls of a level and the degree that belongs to it, so that checkDegreeForLevel compares
// the two of one pair.
struct Education {
    std::string_view level, degree;
};
constexpr std::array<Education, 2> kEducations{{
    {"MemQuanRiXueli", "MemQuanRiXueWei"},
    {"MemZaiZhiXueLi", "MemZaiZhiXueWei"},
}};

} // namespace

void checkSchoolInResume(const ReviewFacts& facts, RuleReport& report)
{
    // Line breaks go too, so a school's name that runs over two lines of the resume is still
    // found.
    const QString resume = withoutSpaces(facts.text("MemJianLi"));
    for (std::string_view control :
         {std::string_view("MemQuanRiBiYe1"), std::string_view("MemQuanRiBiYe2")}) {
        const QString schoolAndMajor = withoutSpaces(facts.text(control));
        // The school is the text up to the first "大学", "学院" or "学校".
        qsizetype end = -1;
        // The word that ends first wins: "师范大学文学院" has "大学" at 2 and "学院" at 5, so end stays 4 and
        // the school is "师范大学", without its faculty.
        for (std::u16string_view word : {u"大学", u"学院", u"学校"}) {
            const qsizetype at = schoolAndMajor.indexOf(view(word));
            if (at >= 0 && (end < 0 || at + 2 < end))
                end = at + 2;
        }
        // Without any of the three words there is no telling the school from the major, so nothing
        // is compared.
        if (end < 0)
            continue;
        const QString school = schoolAndMajor.first(end);
        if (!resume.contains(school))
            report.add({control, "MemJianLi"}, {school});
    }
}

void checkEducationLevel(const ReviewFacts& facts, RuleReport& report)
{
    for (const Education& education : kEducations) {
        const QString level = facts.trimmed(education.level);
        // An empty text is Unknown as well, hence the separate test.
        if (!level.isEmpty() && levelOf(level) == Level::Unknown)
            report.add({education.level}, {fieldName(education.level), level});
    }
}

void checkDegreeName(const ReviewFacts& facts, RuleReport& report)
{
    for (const Education& education : kEducations) {
        const QString degree = facts.trimmed(education.degree);
        if (!degree.isEmpty() && degreeLevel(degree) == Level::Unknown)
            report.add({education.degree}, {fieldName(education.degree), degree});
    }
}

void checkDegreeForLevel(const ReviewFacts& facts, RuleReport& report)
{
    for (const Education& education : kEducations) {
        const QString degree = facts.trimmed(education.degree);
        const QString level = facts.trimmed(education.level);
        const Level needed = degreeLevel(degree);
        const Level given = levelOf(level);
        // The comparison relies on Level running from lowest to highest. Unknown is the lowest
        // value and has to be skipped first, or an empty level would count as too low for any
        // degree. "大专" with "学士" is reported, "研究生" with "学士" is not.
        if (needed == Level::Unknown || given == Level::Unknown || given >= needed)
            continue;
        // Here needed is University or Graduate, the only known levels degreeLevel gives, so two
        // names are enough.
        report.add({education.degree, education.level},
                   {fieldName(education.degree), degree,
                    needed == Level::Graduate ? QStringLiteral("研究生") : QStringLiteral("大学"),
                    fieldName(education.level), level});
    }
}

} // namespace velmora::review
