#pragma once

#include <QStringView>

#include <string>

namespace velmora {

/// Appends the text of a spreadsheet cell as the `<t>` element of an inline
/// string, in UTF-8. XML cannot hold every character: control characters
/// but tab and line feed, U+FFFE, U+FFFF and lone surrogates go as the
/// format's escapes `_xHHHH_` (which spreadsheet programs turn back into
/// the character), and the underscore of a text that reads like such an
/// escape as `_x005F_`, so that the text comes back as it was.
void appendXlsxText(std::string& xml, QStringView text);

} // namespace velmora
