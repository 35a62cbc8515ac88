#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// The HTML with every reference that leads out of the page made harmless
/// ("#"): a `src`, `href`, `background`, `lowsrc`, `poster` or `data`
/// attribute, or a CSS `url(…)`, whose value names a scheme ("http:",
/// "file:"), another host ("//host") or an absolute path. What the page holds
/// itself stays: data URIs, "cid:" parts, fragments and relative names
/// (which resolve inside the converter's private folder, where nothing
/// is). LibreOffice fetches what a page refers to; a document must never
/// make it reach a server or read a file of the user's.
std::string htmlWithoutOutsideReferences(std::string_view html);

} // namespace velmora
