#pragma once

#include <string>
#include <string_view>

namespace velmora {

/// The web page of a MIME HTML archive (.mht, .mhtml: what browsers and
/// Word write as a "single file web page", and what web systems hand out
/// under a .doc name), as one HTML document that LibreOffice can read: the
/// page's own bytes, decoded, with the charset its MIME header names
/// declared first, and every picture of the archive that the page refers to
/// put into the page as a data URI, so that nothing outside is ever fetched.
/// Throws velmora::Error for an archive without an HTML page, or one whose
/// page would pass `maxBytes`.
std::string htmlFromMhtml(std::string_view archive, std::size_t maxBytes);

/// True for bytes that begin like a MIME HTML archive: MIME headers naming
/// a multipart/related body or an HTML one.
bool looksLikeMhtml(std::string_view head);

} // namespace velmora
