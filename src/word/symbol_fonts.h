#pragma once

#include <QString>

#include <string_view>

namespace velmora {

/// The text of a symbol (`w:sym`) as the form can hold it: a character code
/// of a symbol font (Symbol, Wingdings; Word writes them as F0xx in the
/// private-use area) becomes the Unicode character that font draws there,
/// any other code stands for itself; empty when there is no such character
/// or when GBK, the form's text, has no form for it.
QString symbolCharacter(std::string_view font, std::string_view hexCode);

/// Text typed in a run of a symbol font: each of its codes (0x20 to 0xFF,
/// or F020 to F0FF) read as symbolCharacter reads it; other characters,
/// and any text of another font, as they are.
QString symbolFontText(std::string_view font, const QString& text);

} // namespace velmora
