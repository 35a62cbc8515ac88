/*
 * Holds the fixed table of the form's controls and answers questions about them by control name.
 * The text-only table is derived from the full one at compile time and keeps its order;
 * textFieldIndex gives positions in it, and FormDocument finds its documents by them. The order of
 * the rows is therefore behaviour: it decides the indexes, the tab order and which of two equal
 * labels counts as the second line.
 */
#include "document/field_table.h"

#include <QStringList>

#include <cctype>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace velmora {
namespace {

using enum Page;
using enum FieldKind;

// Family member i (1 to 7) sits in the row at 280 + 40 × i.
#define VELMORA_FAMILY_COLUMN(name, label, left, width)                                                      \
    FieldSpec{name "1", label, Back, left, 320, width, 41, Plain},                                           \
        FieldSpec{name "2", label, Back, left, 360, width, 41, Plain},                                       \
        FieldSpec{name "3", label, Back, left, 400, width, 41, Plain},                                       \
        FieldSpec{name "4", label, Back, left, 440, width, 41, Plain},                                       \
        FieldSpec{name "5", label, Back, left, 480, width, 41, Plain},                                       \
        FieldSpec{name "6", label, Back, left, 520, width, 41, Plain}, FieldSpec                             \
    {                                                                                                        \
        name "7", label, Back, left, 560, width, 41, Plain                                                   \
    }

// Neighbouring edit boxes overlap by one pixel: a box at 40 with height 41 ends at 81, and the
// next row starts at 80. The heights also matter outside the layout, since maxFieldCharacters
// gives plain boxes of 81 or more the larger limit. The labels matter too: the two lines of a
// school box are recognised by having exactly the same label.
constexpr std::array kFields{
    FieldSpec{"MemXingMing", "姓 名", Front, 245, 40, 90, 41, Plain},
    FieldSpec{"MemXingBie", "性 别", Front, 392, 40, 84, 41, Plain},
    FieldSpec{"MemShengYue", "出生年月（  岁）", Front, 547, 40, 84, 41, Plain},
    FieldSpec{"MemMinZu", "民 族", Front, 245, 80, 90, 41, Plain},
    FieldSpec{"MemJiGuan", "籍 贯", Front, 392, 80, 84, 41, Plain},
    FieldSpec{"MemChuSheng", "出 生 地", Front, 547, 80, 84, 41, Plain},
    FieldSpec{"MemRuDang", "入 党 时 间", Front, 245, 120, 90, 41, Plain},
    FieldSpec{"MemGongZuo", "参加工作时间", Front, 392, 120, 84, 41, Plain},
    FieldSpec{"MemJianKang", "健康状况", Front, 547, 120, 84, 41, Plain},
    FieldSpec{"MemJiShu", "专业技术职务", Front, 245, 160, 148, 41, Plain},
    FieldSpec{"MemTeChang", "熟悉专业 有何特长", Front, 475, 160, 156, 41, Plain},
    FieldSpec{"MemQuanRiXueli", "全日制教育 学历", Front, 334, 200, 142, 21, Plain},
    FieldSpec{"MemQuanRiXueWei", "全日制教育 学位", Front, 334, 220, 142, 21, Plain},
    FieldSpec{"MemQuanRiBiYe1", "全日制教育 毕业院校系及专业", Front, 552, 200, 209, 21, Plain},
    FieldSpec{"MemQuanRiBiYe2", "全日制教育 毕业院校系及专业", Front, 552, 220, 209, 21, Plain},
    FieldSpec{"MemZaiZhiXueLi", "在职教育 学历", Front, 334, 240, 142, 21, Plain},
    FieldSpec{"MemZaiZhiXueWei", "在职教育 学位", Front, 334, 260, 142, 21, Plain},
    FieldSpec{"MemZaiZhiBiYe1", "在职教育 毕业院校系及专业", Front, 552, 240, 209, 21, Plain},
    FieldSpec{"MemZaiZhiBiYe2", "在职教育 毕业院校系及专业", Front, 552, 260, 209, 21, Plain},
    FieldSpec{"MemXianRen", "现 任 职 务", Front, 334, 280, 427, 41, Plain},
    FieldSpec{"MemNiRen", "拟 任 职 务", Front, 334, 320, 427, 41, Plain},
    FieldSpec{"MemNiMian", "拟 免 职 务", Front, 334, 360, 427, 41, Plain},
    FieldSpec{"MemJianLi", "简历", Front, 249, 404, 510, 361, Resume},
    FieldSpec{"Image1", "", Front, 631, 40, 129, 161, Photo},
    FieldSpec{"MemJiangCheng", "奖 惩 情 况", Back, 231, 40, 530, 81, Plain},
    FieldSpec{"MemKaoHe", "年度考核结果", Back, 231, 120, 530, 81, Plain},
    FieldSpec{"MemLiYou", "任 免 理 由", Back, 231, 200, 530, 81, Plain},
    VELMORA_FAMILY_COLUMN("MemChengWei", "称谓", 231, 66),
    VELMORA_FAMILY_COLUMN("MemXingMing", "姓名", 296, 66),
    VELMORA_FAMILY_COLUMN("MemShengRi", "出 生 日 期", 361, 66),
    VELMORA_FAMILY_COLUMN("MemZhengZhi", "政 治 面 貌", 426, 66),
    VELMORA_FAMILY_COLUMN("MemDanWei", "工作单位及职务", 491, 270),
    FieldSpec{"MemChengBao", "呈报单位", Back, 231, 600, 530, 41, Plain},
    FieldSpec{"MemTianBiao", "填表时间", Back, 231, 640, 195, 41, Plain},
    FieldSpec{"MemJiSuan", "计算年龄时    间", Back, 491, 640, 270, 41, Plain},
    FieldSpec{"MemTianBiaoRen", "填表人", Back, 231, 680, 195, 41, Plain},
};

#undef VELMORA_FAMILY_COLUMN

constexpr auto kTextFields = [] {
    // The size allows for exactly one photo, so 66 controls give 65 text fields. Without a photo
    // the last write would run past the array and fail to compile; with a second one an empty
    // entry would be left at the end.
    std::array<FieldSpec, kFields.size() - 1> texts{};
    std::size_t n = 0;
    for (const FieldSpec& field : kFields)
        if (field.kind != Photo)
            texts[n++] = field;
    return texts;
}();

} // namespace

std::span<const FieldSpec> fieldTable()
{
    return kFields;
}

std::span<const FieldSpec> textFields()
{
    return kTextFields;
}

std::optional<std::size_t> textFieldIndex(std::string_view control)
{
    // Built on the first call and kept. The keys are views of the table's string literals, which
    // live as long as the program, so no name is copied.
    static const auto index = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        for (std::size_t i = 0; i < kTextFields.size(); ++i)
            map.emplace(kTextFields[i].control, i);
        return map;
    }();
    const auto found = index.find(control);
    if (found == index.end())
        return std::nullopt;
    return found->second;
}

bool holdsOneLine(const FieldSpec& field)
{
    // Listed by name because the height does not tell them apart: MemNiRen is 41 high, just as
    // MemXingMing is, yet holds several lines. A new plain field counts as one line until it is
    // added here.
    constexpr std::string_view kSeveralLines[] = {"MemXianRen",    "MemNiRen", "MemNiMian",
                                                  "MemJiangCheng", "MemKaoHe", "MemLiYou"};
    return field.kind == FieldKind::Plain &&
           std::ranges::find(kSeveralLines, field.control) == std::end(kSeveralLines);
}

QString fieldDisplayName(std::string_view control)
{
    // The photo's label in the table is empty, so its name has to come from here.
    if (control == "Image1")
        return QStringLiteral("照片");
    for (const FieldSpec& field : fieldTable()) {
        if (field.control != control)
            continue;
        QString name = QString::fromUtf8(field.label).remove(u' ');
        // MemXingMing3 on the back page becomes 姓名3, while the page test keeps the digit of
        // MemQuanRiBiYe1 on the front out of its name. Returning here also keeps members 2 to 7,
        // whose labels equal the first member's, from being taken for second lines.
        if (field.page == Page::Back && !control.empty() &&
            std::isdigit(static_cast<unsigned char>(control.back())))
            return name + QChar(control.back());
        // The second line of a two-line box has a name of its own, for the
        // screen reader and for messages alike.
        const bool secondLine = std::ranges::any_of(fieldTable(), [&](const FieldSpec& other) {
            // Both references point into the one table, so comparing addresses compares row
            // positions. MemQuanRiBiYe2 finds the equal label of MemQuanRiBiYe1 before it and is
            // the second line; MemQuanRiBiYe1 finds none and keeps the bare name.
            return &other < &field && std::string_view(other.label) == std::string_view(field.label);
        });
        return secondLine ? name + QStringLiteral("（第二行）") : name;
    }
    // An unknown control is no error here: its own name is shown instead, also within
    // fieldDisplayList.
    return QString::fromUtf8(control);
}

QString fieldDisplayList(const std::vector<std::string_view>& controls)
{
    QStringList names;
    for (std::string_view control : controls)
        names << fieldDisplayName(control);
    return names.join(QStringLiteral("、"));
}

} // namespace velmora
