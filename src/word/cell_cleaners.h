#pragma once

#include "base/gbk.h"

#include <QString>

#include <string_view>

namespace velmora {

/// The text with the spaces GBK has no form for, which Word shows as blank
/// as it shows a space, made ASCII spaces: no-break (U+00A0), en, em,
/// thin and the other spaces of U+2000 to U+200A, U+202F and U+205F. A text
/// form field never filled in holds five en spaces.
QString withBlanksAsSpaces(QString text);

/// Word cell text to lines joined by CR LF, end-of-cell mark removed.
GbkString cleanCellText(std::string_view text);
/// Word cell text flattened to one line. Both trim ASCII spaces, control
/// characters and ideographic spaces at the ends.
GbkString stripCellText(std::string_view text);
/// cleanCellText, then "　" to two spaces and "—", "－" to "--".
GbkString normalizeCellText(std::string_view text);
/// stripCellText without any ASCII space.
GbkString compactCellText(std::string_view text);

} // namespace velmora
