/*
 * Holds the fixed geometry of both form pages as compile-time tables and hands them out as
 * read-only spans. pageDesign() filters each table by page and keeps the order it finds, and
 * paintPageFace() then draws that page's cells first and its captions over them. The order of the
 * rectangles is therefore part of the drawing: a filled cell hides the lines of those before it.
 */
#include "app/editor/page_layout.h"

#include <array>

namespace velmora {
namespace {

using enum Page;

constexpr std::array kRectangles{
    // Front page: the outer frame, the four rows beside the photo, the five
    // full-width rows, then the label cells of the resume and education.
    PageRectangle{Front, 184, 40, 577, 729, true},
    PageRectangle{Front, 184, 40, 447, 41, true},
    PageRectangle{Front, 184, 80, 447, 41, true},
    PageRectangle{Front, 184, 120, 447, 41, true},
    PageRectangle{Front, 184, 160, 447, 41, true},
    PageRectangle{Front, 184, 200, 577, 41, true},
    PageRectangle{Front, 184, 240, 577, 41, true},
    PageRectangle{Front, 184, 280, 577, 41, true},
    PageRectangle{Front, 184, 320, 577, 41, true},
    PageRectangle{Front, 184, 360, 577, 41, true},
    PageRectangle{Front, 184, 400, 65, 369, true},
    PageRectangle{Front, 184, 200, 62, 81, true},
    // Back page: the outer frame, the appraisal row, the four family columns
    // left open, the rows of the reporting unit and of the person who filled
    // in the form, then the family label cell.
    PageRectangle{Back, 184, 40, 577, 681, true},
    PageRectangle{Back, 184, 120, 577, 81, true},
    PageRectangle{Back, 231, 280, 66, 321, false},
    PageRectangle{Back, 296, 280, 66, 321, false},
    PageRectangle{Back, 361, 280, 66, 321, false},
    PageRectangle{Back, 426, 280, 66, 321, false},
    PageRectangle{Back, 184, 600, 577, 41, true},
    PageRectangle{Back, 184, 680, 577, 41, true},
    PageRectangle{Back, 184, 280, 48, 321, true},
};

// Readable values for the last field of PageLabel, which paintPageFace() turns into
// Qt::TextSingleLine or Qt::TextWordWrap.
constexpr bool kSingleLine = true;
constexpr bool kWraps = false;

// The spaces within a caption are part of its layout, since a wrapped caption can break at them
// when it reaches the width of its box.
constexpr std::array kLabels{
    PageLabel{Front, "姓 名", 186, 41, 59, 39, kSingleLine},
    PageLabel{Front, "性 别", 333, 41, 59, 39, kSingleLine},
    PageLabel{Front, "出生年月（  岁）", 475, 41, 71, 39, kWraps},
    PageLabel{Front, "民 族", 186, 81, 59, 39, kSingleLine},
    PageLabel{Front, "籍 贯", 333, 81, 59, 39, kSingleLine},
    PageLabel{Front, "出 生 地", 475, 81, 71, 39, kWraps},
    PageLabel{Front, "入 党 时 间", 186, 121, 59, 39, kWraps},
    PageLabel{Front, "参加工作时间", 333, 121, 59, 39, kWraps},
    PageLabel{Front, "健康状况", 475, 121, 71, 39, kWraps},
    PageLabel{Front, "专业技术职务", 186, 161, 59, 39, kWraps},
    PageLabel{Front, "熟悉专业 有何特长", 394, 161, 81, 39, kWraps},
    PageLabel{Front, "学  历         学  位", 184, 200, 61, 79, kWraps},
    PageLabel{Front, "全日制教育", 246, 201, 90, 39, kWraps},
    PageLabel{Front, "在职教育", 246, 241, 90, 39, kWraps},
    PageLabel{Front, "毕业院校系及专业", 476, 201, 77, 39, kWraps},
    PageLabel{Front, "毕业院校系及专业", 476, 241, 77, 39, kWraps},
    PageLabel{Front, "现 任 职 务", 185, 281, 150, 39, kWraps},
    PageLabel{Front, "拟 任 职 务", 185, 321, 150, 39, kWraps},
    PageLabel{Front, "拟 免 职 务", 185, 361, 150, 39, kWraps},
    PageLabel{Front, "简历", 185, 401, 63, 366, kWraps},
    PageLabel{Back, "奖 惩 情 况", 185, 41, 46, 79, kWraps},
    PageLabel{Back, "年度考核结果", 185, 121, 46, 79, kWraps},
    PageLabel{Back, "任 免 理 由", 185, 201, 46, 79, kWraps},
    PageLabel{Back, " 家    庭    主    要    成    员    及    重    要    社    会    关   系", 185, 281,
              46, 319, kWraps},
    PageLabel{Back, "称谓", 235, 280, 59, 40, kWraps},
    PageLabel{Back, "姓名", 299, 279, 59, 40, kWraps},
    PageLabel{Back, "出 生 日 期", 367, 279, 56, 40, kWraps},
    PageLabel{Back, "政 治 面 貌", 433, 279, 56, 40, kWraps},
    PageLabel{Back, "工作单位及职务", 553, 280, 144, 40, kWraps},
    PageLabel{Back, "呈报单位", 185, 601, 46, 39, kWraps},
    PageLabel{Back, "填表时间", 186, 641, 46, 39, kWraps},
    PageLabel{Back, "计算年龄时    间", 426, 641, 65, 39, kWraps},
    PageLabel{Back, "填表人", 186, 681, 46, 39, kWraps},
};

} // namespace

std::span<const PageRectangle> pageRectangles()
{
    // The span points into a constant with static storage, so it stays valid for the whole run.
    return kRectangles;
}

std::span<const PageLabel> pageLabels()
{
    return kLabels;
}

} // namespace velmora
