#pragma once

// Surnames that are read otherwise than their characters usually are: 曾
// is zēng as a surname, not céng; 单 shàn, not dān. Chinese collation knows
// only the usual reading, so the folder view sorts names by a key in which
// such a surname stands as a character whose usual reading is the surname's.

#include <QString>

#include <optional>

namespace velmora {

/// The reading of the surname `name` starts with, in pinyin with its tone
/// ("zēng" for 曾国藩); nothing when its characters read as usual.
std::optional<QString> surnameReading(const QString& name);

/// `name` as it sorts by pinyin: its surname, when read otherwise than
/// usual, replaced by characters of the surname's reading ("曾国藩" sorts
/// as "增国藩"); other names as they are.
QString nameSortKey(const QString& name);

} // namespace velmora
