#pragma once

#include "base/gbk.h"

#include <string_view>

namespace velmora {

/// Word cell text to lines joined by CR LF, end-of-cell mark removed.
GbkString cleanCellText(std::string_view text);
/// Word cell text flattened to one line.
GbkString stripCellText(std::string_view text);
/// cleanCellText, then "　" to two spaces and "—", "－" to "--".
GbkString normalizeCellText(std::string_view text);
/// stripCellText without any ASCII space.
GbkString compactCellText(std::string_view text);

} // namespace velmora
