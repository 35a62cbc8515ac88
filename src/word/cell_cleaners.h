#pragma once

#include "base/gbk.h"

#include <string_view>

namespace velmora {

/// Word cell text to lines joined by CR LF, end-of-cell mark removed.
GbkString CleanCellText(std::string_view text);
/// Word cell text flattened to one line.
GbkString StripCellText(std::string_view text);
/// CleanCellText, then "　" to two spaces and "—", "－" to "--".
GbkString NormalizeCellText(std::string_view text);
/// StripCellText without any ASCII space.
GbkString CompactCellText(std::string_view text);

} // namespace velmora
