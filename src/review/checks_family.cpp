// The family members and important social relations.

#include "review/review_checks.h"

#include <algorithm>
#include <array>

namespace velmora::review {
namespace {

// What a relation means for the ages: checkFamilyAges compares spouses, parents and children, and
// passes over Other.
enum class Kin { Other, Spouse, Parent, Child };

struct Relation {
    std::u16string_view name;
    Kin kin;
};

// The usual relations, and what each is to the person.
constexpr std::array<Relation, 42> kRelations{{
    {u"妻子", Kin::Spouse},  {u"丈夫", Kin::Spouse},  {u"父亲", Kin::Parent}, {u"母亲", Kin::Parent},
    {u"岳父", Kin::Parent},  {u"岳母", Kin::Parent},  {u"公公", Kin::Parent}, {u"婆婆", Kin::Parent},
    {u"继父", Kin::Parent},  {u"继母", Kin::Parent},  {u"养父", Kin::Parent}, {u"养母", Kin::Parent},
    {u"儿子", Kin::Child},   {u"女儿", Kin::Child},   {u"长子", Kin::Child},  {u"次子", Kin::Child},
    {u"三子", Kin::Child},   {u"长女", Kin::Child},   {u"次女", Kin::Child},  {u"三女", Kin::Child},
    {u"养子", Kin::Child},   {u"养女", Kin::Child},   {u"继子", Kin::Child},  {u"继女", Kin::Child},
    {u"儿媳", Kin::Other},   {u"女婿", Kin::Other},   {u"哥哥", Kin::Other},  {u"弟弟", Kin::Other},
    {u"姐姐", Kin::Other},   {u"妹妹", Kin::Other},   {u"嫂子", Kin::Other},  {u"弟媳", Kin::Other},
    {u"姐夫", Kin::Other},   {u"妹夫", Kin::Other},   {u"孙子", Kin::Other},  {u"孙女", Kin::Other},
    {u"外孙", Kin::Other},   {u"外孙女", Kin::Other}, {u"祖父", Kin::Other},  {u"祖母", Kin::Other},
    {u"外祖父", Kin::Other}, {u"外祖母", Kin::Other},
}};

// Finds the relation by its exact text. The pointer leads into the constant table, so it stays
// valid; null means the text is not one of the usual names, which an empty text never is.
const Relation* relationOf(const QString& text)
{
    for (const Relation& relation : kRelations)
        if (text == view(relation.name))
            return &relation;
    return nullptr;
}

// checkPolitical compares with these whole, so a shortened or longer form counts as unusual.
constexpr std::array<std::u16string_view, 13> kPoliticalStatuses{
    u"中共党员", u"中共预备党员", u"共青团员",   u"群众",         u"民革党员", u"民盟盟员",   u"民建会员",
    u"民进会员", u"农工党党员",   u"致公党党员", u"九三学社社员", u"台盟盟员", u"无党派人士",
};

// The 180 months serve both for parents and for children; spouses may be 240 months apart.
constexpr int kParentGapMonths = 15 * 12;
constexpr int kSpouseGapMonths = 20 * 12;

} // namespace

void checkRelation(const ReviewFacts& facts, RuleReport& report)
{
    // An empty relation is left to checkFamilyRow, so the same gap is not reported twice.
    for (const FamilyMember& member : facts.family())
        if (!member.relation.isEmpty() && !relationOf(member.relation))
            report.add({familyControl("MemChengWei", member.number)},
                       {QString::number(member.number), member.relation});
}

void checkFamilyRow(const ReviewFacts& facts, RuleReport& report)
{
    // The two tests are independent: a row that lacks both relation and name gives two findings.
    for (const FamilyMember& member : facts.family()) {
        if (member.relation.isEmpty())
            report.add({familyControl("MemChengWei", member.number)},
                       {QString::number(member.number), QStringLiteral("称谓")});
        if (member.name.isEmpty())
            report.add({familyControl("MemXingMing", member.number)},
                       {QString::number(member.number), QStringLiteral("姓名")});
    }
}

void checkFamilyAges(const ReviewFacts& facts, RuleReport& report)
{
    const auto& person = facts.birth();
    if (!person)
        return;
    for (const FamilyMember& member : facts.family()) {
        const Relation* relation = relationOf(member.relation);
        // An unusual relation gives no kin to judge by, and a birth that is missing or could not
        // be read gives no date.
        if (!relation || !member.birth)
            continue;
        // A year of birth alone spans its twelve months: only a gap that no
        // month of it closes counts.
        const YearMonth& birth = *member.birth;
        QString fault;
        switch (relation->kin) {
        case Kin::Parent:
            // The widest gap the dates allow is measured. For a person born 1980.05, a father born
            // 1965 may be 184 months older and passes; one born 1966 is at most 172 months older
            // and is reported. A parent younger than the person gives a negative gap and is
            // reported too.
            if (person->lastMonth() - birth.firstMonth() < kParentGapMonths)
                fault = member.relation + QStringLiteral("比本人年长不足15岁");
            break;
        case Kin::Child:
            // The same the other way round, from the person's first month to the child's last:
            // born 1980.05, a child of 1995 may be 187 months younger and passes, one of 1994 at
            // most 175.
            if (birth.lastMonth() - person->firstMonth() < kParentGapMonths)
                fault = member.relation + QStringLiteral("比本人年轻不足15岁");
            break;
        case Kin::Spouse:
            // Here the narrowest gap counts, whichever spouse is older; 0 stands for spans that
            // overlap. Against 1980.05 a spouse born 2000 is at least 236 months younger and
            // passes, one born 2001 at least 248 and is reported.
            if (std::max({0, birth.firstMonth() - person->lastMonth(),
                          person->firstMonth() - birth.lastMonth()}) > kSpouseGapMonths)
                fault = QStringLiteral("夫妻年龄相差超过20岁");
            break;
        case Kin::Other:
            break;
        }
        // The switch sets at most one fault, so a member gives at most one finding.
        if (!fault.isEmpty())
            report.add({familyControl("MemShengRi", member.number), "MemShengYue"},
                       {QString::number(member.number), member.relation + member.name, birth.shown(),
                        person->shown(), fault});
    }
}

void checkPolitical(const ReviewFacts& facts, RuleReport& report)
{
    for (const FamilyMember& member : facts.family()) {
        if (member.political.isEmpty())
            continue;
        const bool usual = std::ranges::any_of(
            kPoliticalStatuses, [&](std::u16string_view status) { return member.political == view(status); });
        if (!usual)
            report.add({familyControl("MemZhengZhi", member.number)},
                       {QString::number(member.number), member.political});
    }
}

void checkFamilyBirth(const ReviewFacts& facts, RuleReport& report)
{
    for (const FamilyMember& member : facts.family()) {
        // The text is tested, not the date read from it: a birth that is filled in but unreadable
        // belongs to checkDateFormat. A row without a name is checkFamilyRow's.
        if (member.name.isEmpty() || !member.birthText.isEmpty())
            continue;
        // A member whose unit says that he or she has died needs no date of birth.
        if (member.unit.contains(u"去世") || member.unit.contains(u"已故"))
            continue;
        report.add({familyControl("MemShengRi", member.number), familyControl("MemXingMing", member.number)},
                   {QString::number(member.number), member.name});
    }
}

} // namespace velmora::review
