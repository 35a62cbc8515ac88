// Dates and ages.

#include "review/review_checks.h"

#include <array>

namespace velmora::review {
namespace {

// One field of the person that holds a date, with how strictly its text is read.
struct DateField {
    std::string_view control;
    bool yearAlone; // a year alone is a date: taken from a Word document's ages
};

// Only MemJiSuan may hold a bare year here. The family members' births may too, but
// checkDateFormat goes through them apart.
constexpr std::array<DateField, 5> kPersonDates{{
    {"MemShengYue", false},
    {"MemRuDang", false},
    {"MemGongZuo", false},
    {"MemTianBiao", false},
    {"MemJiSuan", true},
}};

// The fields a rule names beside the date it is about: the reference's own
// field, when the reference is not today.
std::vector<std::string_view> withReference(std::string_view control, const ReferenceDate& reference)
{
    std::vector<std::string_view> fields{control};
    // An empty control means the reference was taken from no field of the form, so there is no
    // second field to name.
    if (!reference.control.empty())
        fields.push_back(reference.control);
    return fields;
}

// The dates that must lie in the past of the form: the person's three and
// the family members' years of birth.
template <typename Visit> void forEachPastDate(const ReviewFacts& facts, Visit visit)
{
    // The dates are handed over as optionals, so the visitor has to test for an empty one itself.
    visit("MemShengYue", facts.birth());
    visit("MemRuDang", facts.party());
    visit("MemGongZuo", facts.work());
    for (const FamilyMember& member : facts.family())
        visit(familyControl("MemShengRi", member.number), member.birth);
}

// Gaps are measured in months: 18 years are 216 and 16 years are 192.
constexpr int kPartyAgeMonths = 18 * 12;
constexpr int kWorkAgeMonths = 16 * 12;

// A date that lies at or after birth but less than `months` after it, as
// the age in whole years then.
std::optional<int> youngerThan(const std::optional<YearMonth>& date, const std::optional<YearMonth>& birth,
                               int months)
{
    if (!date || !birth)
        return std::nullopt;
    // Both sides use the first month they can stand for. Birth 1970.01 and a date of 1985.06 are
    // 185 months apart; that is under 216, and 185 / 12 gives the age 15.
    const int after = date->firstMonth() - birth->firstMonth();
    // A date before birth is left to checkDateBeforeBirth, and a gap of exactly `months` is old
    // enough.
    if (after < 0 || after >= months)
        return std::nullopt;
    return after / 12;
}

} // namespace

void checkDateFormat(const ReviewFacts& facts, RuleReport& report)
{
    auto check = [&](std::string_view control, QStringView text, bool yearAlone) {
        const QStringView trimmed = trimmedText(text);
        // An empty field passes: this rule is about how a date is written, not whether there is
        // one.
        if (!trimmed.isEmpty() && !readFieldDate(trimmed, yearAlone))
            report.add({control}, {fieldName(control), trimmed.toString()});
    };
    for (const DateField& field : kPersonDates) {
        // The party field goes through partyDateText before it is read; the others are read as
        // they stand.
        const QString& text = facts.text(field.control);
        check(field.control, field.control == "MemRuDang" ? partyDateText(text) : QStringView(text),
              field.yearAlone);
    }
    for (const FamilyMember& member : facts.family())
        check(familyControl("MemShengRi", member.number), member.birthText, true);
}

void checkDateAfterReference(const ReviewFacts& facts, RuleReport& report)
{
    const ReferenceDate& reference = facts.reference();
    forEachPastDate(facts, [&](std::string_view control, const std::optional<YearMonth>& date) {
        // The first month is held against the reference's last, so a bare year counts only when
        // all of it lies later: against 2024.06 the year 2024 passes and 2025 is reported.
        if (date && date->firstMonth() > reference.date.lastMonth())
            report.add(withReference(control, reference),
                       {fieldName(control), date->shown(), reference.name(), reference.date.shown()});
    });
}

void checkDateBeforeBirth(const ReviewFacts& facts, RuleReport& report)
{
    const auto& birth = facts.birth();
    if (!birth)
        return;
    auto check = [&](std::string_view control, const std::optional<YearMonth>& date) {
        // The last month of the date must lie before the first month of birth; dates that share a
        // month or overlap pass.
        if (date && date->lastMonth() < birth->firstMonth())
            report.add({control, "MemShengYue"}, {fieldName(control), date->shown(), birth->shown()});
    };
    check("MemRuDang", facts.party());
    check("MemGongZuo", facts.work());
    const Resume& resume = facts.resume();
    // Only the first entry is compared. Its start must be valid before yearMonth() is asked for.
    if (!resume.entries.empty() && resume.entries.front().start.valid()) {
        const ResumeEntry& first = resume.entries.front();
        const YearMonth start = first.start.yearMonth();
        if (start.lastMonth() < birth->firstMonth())
            report.add({"MemJianLi", "MemShengYue"},
                       {QStringLiteral("简历第%1行的开始日期").arg(first.firstLine + 1), start.shown(),
                        birth->shown()},
                       {first.firstLine});
    }
}

void checkPartyAge(const ReviewFacts& facts, RuleReport& report)
{
    // An age comes back only when both dates are set, so they can be dereferenced below.
    if (const auto age = youngerThan(facts.party(), facts.birth(), kPartyAgeMonths))
        report.add({"MemRuDang", "MemShengYue"},
                   {facts.party()->shown(), QString::number(*age), facts.birth()->shown()});
}

void checkWorkAge(const ReviewFacts& facts, RuleReport& report)
{
    if (const auto age = youngerThan(facts.work(), facts.birth(), kWorkAgeMonths))
        report.add({"MemGongZuo", "MemShengYue"},
                   {facts.work()->shown(), QString::number(*age), facts.birth()->shown()});
}

void checkAgeRange(const ReviewFacts& facts, RuleReport& report)
{
    const auto& birth = facts.birth();
    const ReferenceDate& reference = facts.reference();
    if (!birth || birth->firstMonth() > reference.date.lastMonth())
        return; // a birth after the reference is a date rule's finding
    // The earliest month of birth and the latest of the reference give the highest age the two
    // dates allow. Ages 18 and 70 themselves pass.
    const int age = wholeYears(birth->firstMonth(), reference.date.lastMonth());
    if (age < 18 || age > 70)
        report.add(withReference("MemShengYue", reference),
                   {reference.name(), reference.date.shown(), QString::number(age)});
}

void checkAgeDateEmpty(const ReviewFacts& facts, RuleReport& report)
{
    // Reported only once a date of birth is filled in.
    if (facts.trimmed("MemJiSuan").isEmpty() && !facts.trimmed("MemShengYue").isEmpty())
        report.add({"MemJiSuan"}, {});
}

} // namespace velmora::review
