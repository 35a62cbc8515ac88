#pragma once

#include <pugixml.hpp>

namespace velmora {

/// Marks the text that styles hide (w:vanish in a character style, a
/// paragraph style or the document's defaults, through their basedOn
/// chains) as hidden on the runs and paragraph marks themselves, so that a
/// run's own properties tell whether Word shows it. A run's or mark's own
/// w:vanish, on or off, wins over its styles, as in Word.
void markStyleHiddenText(pugi::xml_node body, const pugi::xml_document& styles);

} // namespace velmora
