#pragma once

// The record layout of an LRM file, shared by its reader and its writer.

#include "document/field_table.h"

#include <array>
#include <string_view>

namespace velmora::lrm {

inline constexpr int kFieldCount = 31;

/// The four controls of an education list (fields 9 and 10): the full-time
/// row's two lines, then the in-service row's.
struct EducationList {
    int field;
    std::array<std::string_view, 4> controls;
};

inline constexpr std::array kEducationLists{
    EducationList{9, {"MemQuanRiXueli", "MemQuanRiXueWei", "MemZaiZhiXueLi", "MemZaiZhiXueWei"}},
    EducationList{10, {"MemQuanRiBiYe1", "MemQuanRiBiYe2", "MemZaiZhiBiYe1", "MemZaiZhiBiYe2"}},
};

/// A family list (fields 20 to 24): one column of the family table, whose
/// controls are the prefix followed by 1 to 7.
struct FamilyList {
    int field;
    std::string_view prefix;
};

inline constexpr std::array kFamilyLists{
    FamilyList{20, "MemChengWei"}, FamilyList{21, "MemXingMing"}, FamilyList{22, "MemShengRi"},
    FamilyList{23, "MemZhengZhi"}, FamilyList{24, "MemDanWei"},
};

/// The single-valued fields with their controls. Fields 12 to 15 are kept
/// empty; 9, 10 and 20 to 24 are the lists above.
struct PlainField {
    int field;
    std::string_view control;
    bool dropPoints; ///< a date whose points the reader removes
};

inline constexpr std::array kPlainFields{
    PlainField{0, "MemXingMing", false},    PlainField{1, "MemXingBie", false},
    PlainField{2, "MemShengYue", true},     PlainField{3, "MemMinZu", false},
    PlainField{4, "MemJiGuan", false},      PlainField{5, "MemRuDang", true},
    PlainField{6, "MemJianKang", false},    PlainField{7, "MemChuSheng", false},
    PlainField{8, "MemGongZuo", true},      PlainField{11, "MemJiShu", false},
    PlainField{16, "MemTeChang", false},    PlainField{17, "MemJianLi", false},
    PlainField{18, "MemJiangCheng", false}, PlainField{19, "MemKaoHe", false},
    PlainField{25, "MemXianRen", false},    PlainField{26, "MemNiRen", false},
    PlainField{27, "MemNiMian", false},     PlainField{28, "MemLiYou", false},
    PlainField{29, "MemChengBao", false},   PlainField{30, "MemJiSuan", false},
};

/// Slots of a family list: seven members and three empty ones.
inline constexpr int kFamilySlots = 10;

} // namespace velmora::lrm
