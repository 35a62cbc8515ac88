// The person: sex, ethnic group, name, places, fields left empty.

#include "review/review_checks.h"

#include <array>
#include <string_view>

namespace velmora::review {
namespace {

// The 56 ethnic groups, as the form writes them.
constexpr std::array<std::u16string_view, 56> kNationalities{
    u"汉族",     u"蒙古族",   u"回族",       u"藏族",     u"维吾尔族",   u"苗族",   u"彝族",     u"壮族",
    u"布依族",   u"朝鲜族",   u"满族",       u"侗族",     u"瑶族",       u"白族",   u"土家族",   u"哈尼族",
    u"哈萨克族", u"傣族",     u"黎族",       u"傈僳族",   u"佤族",       u"畲族",   u"高山族",   u"拉祜族",
    u"水族",     u"东乡族",   u"纳西族",     u"景颇族",   u"柯尔克孜族", u"土族",   u"达斡尔族", u"仫佬族",
    u"羌族",     u"布朗族",   u"撒拉族",     u"毛南族",   u"仡佬族",     u"锡伯族", u"阿昌族",   u"普米族",
    u"塔吉克族", u"怒族",     u"乌孜别克族", u"俄罗斯族", u"鄂温克族",   u"德昂族", u"保安族",   u"裕固族",
    u"京族",     u"塔塔尔族", u"独龙族",     u"鄂伦春族", u"赫哲族",     u"门巴族", u"珞巴族",   u"基诺族",
};

// Compares whole names, so "回" without its "族" is not found; checkNationality builds on that for
// its proposal.
bool isNationality(QStringView text)
{
    for (std::u16string_view name : kNationalities)
        if (text == view(name))
            return true;
    return false;
}

// The characters of administrative divisions that 籍贯 and 出生地 leave out.
constexpr std::array<std::u16string_view, 4> kDivisionWords{u"省", u"自治区", u"市", u"县"};

} // namespace

void checkSex(const ReviewFacts& facts, RuleReport& report)
{
    const QString sex = facts.trimmed("MemXingBie");
    // Only the single characters pass; "女性" is reported.
    if (!sex.isEmpty() && sex != u"男" && sex != u"女")
        report.add({"MemXingBie"}, {sex});
}

void checkNationality(const ReviewFacts& facts, RuleReport& report)
{
    const QString nationality = facts.trimmed("MemMinZu");
    if (nationality.isEmpty() || isNationality(nationality))
        return;
    // The second argument is the proposed spelling: "回" gives "回族", which is in the table. Where
    // the added "族" leads to no known name, "汉族" is given instead.
    const QString withSuffix = nationality + u'族';
    report.add({"MemMinZu"}, {nationality, isNationality(withSuffix) ? withSuffix : QStringLiteral("汉族")});
}

void checkName(const ReviewFacts& facts, RuleReport& report)
{
    const QString name = facts.trimmed("MemXingMing");
    // Taken as whole code points, since a rare character outside the basic plane is two QChars,
    // and neither half is a letter by itself.
    for (char32_t c : name.toUcs4()) {
        // Letters stay (every Chinese character is one), and the middle dot
        // of minority names.
        if (c != U'·' && !QChar::isLetter(c)) {
            // One finding covers the whole name, however many characters are wrong.
            report.add({"MemXingMing"}, {name});
            return;
        }
    }
}

void checkPlaceNames(const ReviewFacts& facts, RuleReport& report)
{
    for (std::string_view control : {std::string_view("MemJiGuan"), std::string_view("MemChuSheng")}) {
        const QString place = facts.trimmed(control);
        for (std::u16string_view word : kDivisionWords) {
            // The word counts wherever it stands in the text. "湖南省长沙市" holds both "省" and "市"; the
            // break keeps it to one finding a field.
            if (place.contains(view(word))) {
                report.add({control}, {fieldName(control), place});
                break;
            }
        }
    }
}

void checkFieldsFilled(const ReviewFacts& facts, RuleReport& report)
{
    // The fields come from the rule, so what has to be filled in is set in the table of rules and
    // not here. Each empty field gives its own finding.
    for (std::string_view control : report.rule().fields)
        if (facts.trimmed(control).isEmpty())
            report.add({control}, {fieldName(control)});
}

} // namespace velmora::review
