#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velmora {

enum class Page { Front, Back };

enum class FieldKind {
    Plain,  ///< multi-line edit box
    Resume, ///< the rich-text resume box
    Photo,  ///< the picture
};

/// One control of the editor window: every part names fields through this
/// table, and the window lays its pages out from it.
struct FieldSpec {
    std::string_view control; ///< object name, e.g. "MemXingMing"
    std::string_view label;   ///< caption of its cell on the paper form (UTF-8)
    Page page;
    int left, top, width, height; ///< pixels on the page panel
    FieldKind kind;
};

/// Every control in table order: the front page's 22 edit boxes, the resume
/// and the photo, then the back page's 42 edit boxes. This is also the tab
/// order on each page.
std::span<const FieldSpec> fieldTable();

/// The controls that hold text (all but the photo), in table order.
std::span<const FieldSpec> textFields();

/// Index of a text control in textFields(), or nothing for an unknown name.
std::optional<std::size_t> textFieldIndex(std::string_view control);

inline constexpr int kFamilyMembers = 7;

/// True for a box that holds one line of text, such as 姓名 or a family
/// member's 工作单位及职务: a line break typed or pasted there is never meant.
/// The posts, 奖惩情况, 年度考核结果 and 任免理由 hold several lines.
bool holdsOneLine(const FieldSpec& field);

/// A field's name as the user reads it: its label without its spaces, with
/// the member's number for the family columns; "照片" for the photo.
QString fieldDisplayName(std::string_view control);

/// The fields' names as the user reads them, joined by "、".
QString fieldDisplayList(const std::vector<std::string_view>& controls);

} // namespace velmora
