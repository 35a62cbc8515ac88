/*
 * Gathers what the rules need from a form in one pass, so that they work on decoded texts and
 * parsed dates. The constructor first settles the reference date from the form itself, then
 * decodes every text field, and only then reads the dates and family rows out of those texts. The
 * resume is parsed from its raw bytes. Dates that cannot be read stay empty.
 */
#include "review/review_facts.h"

#include "document/field_table.h"

#include <array>

namespace velmora::review {
namespace {

// The names of the parties a date of joining may be followed by.
constexpr std::array<std::u16string_view, 18> kPartyNames{
    u"中国共产党",
    u"中共",
    u"中国国民党革命委员会",
    u"民革",
    u"中国民主同盟",
    u"民盟",
    u"中国民主建国会",
    u"民建",
    u"中国民主促进会",
    u"民进",
    u"中国农工民主党",
    u"农工",
    u"中国致公党",
    u"致公",
    u"九三学社",
    u"九三",
    u"台湾民主自治同盟",
    u"台盟",
};

// Only the start of `rest` counts: one opening parenthesis and one "加入" are skipped, then a listed
// name must follow. What stands behind the name, a closing parenthesis included, is not looked at.
bool namesParty(QStringView rest)
{
    if (rest.startsWith(u'（') || rest.startsWith(u'('))
        rest = rest.mid(1);
    if (rest.startsWith(u"加入"))
        rest = rest.mid(2);
    for (std::u16string_view name : kPartyNames)
        if (rest.startsWith(QStringView(name.data(), qsizetype(name.size()))))
            return true;
    return false;
}

QString familyText(const ReviewFacts& facts, std::string_view column, int member)
{
    return facts.trimmed(familyControl(column, member));
}

} // namespace

QString ReferenceDate::name() const
{
    if (control == "MemTianBiao")
        return QStringLiteral("填表时间");
    if (control == "MemJiSuan")
        return QStringLiteral("计算年龄时间");
    return QStringLiteral("今天");
}

ReferenceDate referenceDate(const Form& form, QDate today)
{
    // A year alone is not enough here, so "2024" in this field falls through to the next one,
    // which does accept it.
    if (auto filled = readFieldDate(gbk::toUnicode(form.text("MemTianBiao"))))
        return {*filled, "MemTianBiao"};
    if (auto computing = readFieldDate(gbk::toUnicode(form.text("MemJiSuan")), true))
        return {*computing, "MemJiSuan"};
    return {YearMonth::fromDate(today), {}};
}

bool FamilyMember::isEmpty() const
{
    return relation.isEmpty() && name.isEmpty() && birthText.isEmpty() && political.isEmpty() &&
           unit.isEmpty();
}

std::string_view familyControl(std::string_view column, int member)
{
    // One digit is appended, so the scheme holds for members 1 to 9 at most.
    const std::string name = std::string(column) + char('0' + member);
    for (const FieldSpec& field : textFields())
        if (field.control == name)
            return field.control;
    // The view returned above belongs to the field table's entry. A view of the local `name` would
    // dangle as soon as the function returns.
    return {};
}

// The result is a view into the caller's text, which must outlive it. "199206民盟" stops at offset 6
// and gives "199206"; "199206起" names no party and comes back whole, so it then fails as a date.
QStringView partyDateText(QStringView text)
{
    text = trimmedText(text);
    qsizetype end = 0;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.'))
        ++end;
    // Without leading digits or points, or with nothing behind them, there is no party name to cut
    // off.
    if (end == 0 || end == text.size())
        return text;
    const QStringView rest = trimmedText(text.mid(end));
    return namesParty(rest) ? text.first(end) : text;
}

ReviewFacts::ReviewFacts(const Form& form, QDate today) : reference_(referenceDate(form, today))
{
    // texts_ must be filled before anything below, because text() and familyText() read from it.
    // It follows the order of textFields(), which textFieldIndex() relies on.
    texts_.reserve(textFields().size());
    for (const FieldSpec& field : textFields())
        texts_.push_back(gbk::toUnicode(form.text(field.control)));

    birth_ = readFieldDate(text("MemShengYue"));
    party_ = readFieldDate(partyDateText(text("MemRuDang")));
    work_ = readFieldDate(text("MemGongZuo"));
    for (int number = 1; number <= kFamilyMembers; ++number) {
        FamilyMember member{number,
                            familyText(*this, "MemChengWei", number),
                            familyText(*this, "MemXingMing", number),
                            familyText(*this, "MemShengRi", number),
                            familyText(*this, "MemZhengZhi", number),
                            familyText(*this, "MemDanWei", number),
                            {}};
        member.birth = readFieldDate(member.birthText, true);
        // Empty rows are dropped, so a member's position in family_ can differ from its number. A
        // row with only an unreadable birth date is kept.
        if (!member.isEmpty())
            family_.push_back(std::move(member));
    }
    // Takes the undecoded bytes, since readResume splits the lines before it decodes them.
    resume_ = readResume(form.text("MemJianLi"));
}

const QString& ReviewFacts::text(std::string_view control) const
{
    // Static, because the function returns a reference that must still be valid after the call.
    static const QString none;
    const auto index = textFieldIndex(control);
    return index ? texts_[*index] : none;
}

QString ReviewFacts::trimmed(std::string_view control) const
{
    return trimmedText(text(control)).toString();
}

} // namespace velmora::review
