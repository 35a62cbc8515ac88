#pragma once

#include "document/form.h"

#include <QString>

#include <array>
#include <string_view>
#include <vector>

namespace velmora {

/// The controls the form shows but its LRM record has no field for: the
/// record keeps 31 fields that other programs read, so these two stay out
/// of it, and out of the Word document and the printout too.
inline constexpr std::array<std::string_view, 2> kUnstoredControls{"MemTianBiao", "MemTianBiaoRen"};

/// What their boxes say while empty, and what every note about them says.
inline const QString kUnstoredHint = QStringLiteral("不随任免表文件保存");

/// Those of kUnstoredControls that hold text other than blanks in `form`.
std::vector<std::string_view> unstoredControlsWithText(const Form& form);

/// "填表时间、填表人不随任免表文件保存", naming `controls` by their labels,
/// followed by `where` (say "，本次没有写入文件"); empty for no controls.
QString unstoredFieldsNote(const std::vector<std::string_view>& controls, const QString& where);

} // namespace velmora
