#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

/// The HTML with `charset` declared ahead of everything else, so that a
/// reader takes the page's bytes as that encoding.
std::string withDeclaredCharset(std::string_view html, std::string_view charset);

/// The HTML as LibreOffice should read it: a page that names no charset and
/// is not UTF-8 gets GB18030 declared, as Chinese pages without a
/// declaration are GBK (of which GB18030 is the superset); any other page
/// stands as it is.
std::string withChineseCharsetUnlessDeclared(std::string_view html);

/// A web page or XML document written in UTF-16 (with or without a byte
/// order mark, either byte order) as UTF-8, its declared encoding changed to
/// match; nothing for any other bytes.
std::optional<std::string> utf8FromUtf16Markup(std::string_view bytes);

} // namespace velmora
