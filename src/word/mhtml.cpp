/*
 * Turns a MIME archive into one self-contained HTML string. htmlFromMhtml parses the outer
 * headers, cuts a multipart body at its boundary, parses the pieces the same way and takes the
 * first HTML part as the page. The page is decoded and given its MIME charset, then quoted
 * references to image parts are swapped for data URIs. The parts hold views into the archive text,
 * which therefore has to outlive them. looksLikeMhtml is a separate, cheaper test on the leading
 * bytes.
 */
#include "word/mhtml.h"

#include "base/error.h"
#include "word/ascii_text.h"
#include "word/html_charset.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <vector>

namespace velmora {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// `body` points into the text given to parsePart and is still transfer-encoded; the other fields
// are copies.
struct Part {
    std::string contentType; // lower case, without parameters
    std::string charset;
    std::string boundary;
    std::string encoding; // lower case
    std::string location;
    std::string contentId;
    std::string_view body;
};

// A header's parameter ("boundary", "charset"), quoted or not.
std::string parameter(std::string_view value, std::string_view name)
{
    // The search runs on a lowered copy, but the value is cut from the original because a boundary
    // is case-sensitive. Offsets must agree between the two, and `name` must be passed in lower
    // case.
    std::string lowerValue = ascii::lowered(value);
    for (std::size_t at = lowerValue.find(name); at != std::string::npos;
         at = lowerValue.find(name, at + 1)) {
        // Rejects a match that is the tail of a longer word. In `text/html; charset="utf-8"` the
        // name is found at 11 after a space, '=' stands at 18, and utf-8 is returned.
        bool startsWord =
            at == 0 || lowerValue[at - 1] == ';' || lowerValue[at - 1] == ' ' || lowerValue[at - 1] == '\t';
        std::size_t equals = at + name.size();
        if (!startsWord || equals >= value.size() || value[equals] != '=')
            continue;
        std::string_view rest = value.substr(equals + 1);
        // Without a closing quote, find gives npos and substr takes all that is left.
        if (!rest.empty() && rest.front() == '"')
            return std::string(rest.substr(1, rest.find('"', 1) - 1));
        return std::string(trimmed(rest.substr(0, rest.find(';'))));
    }
    return {};
}

// Splits headers from body at the first empty line; headers folded over
// several lines are joined.
Part parsePart(std::string_view text)
{
    Part part;
    std::size_t position = 0;
    std::string header;
    // Files the collected header into the part. It runs when the next header begins and once more
    // after the loop, since folded lines may still follow until then. Text without a colon, such
    // as the initial empty string, is ignored.
    auto take = [&] {
        std::size_t colon = header.find(':');
        if (colon == std::string::npos)
            return;
        std::string name = ascii::lowered(trimmed(std::string_view(header).substr(0, colon)));
        std::string_view value = trimmed(std::string_view(header).substr(colon + 1));
        if (name == "content-type") {
            part.contentType = ascii::lowered(trimmed(value.substr(0, value.find(';'))));
            part.charset = parameter(value, "charset");
            part.boundary = parameter(value, "boundary");
        } else if (name == "content-transfer-encoding") {
            part.encoding = ascii::lowered(value);
        } else if (name == "content-location") {
            part.location = value;
        } else if (name == "content-id") {
            part.contentId = trimmed(value);
            if (part.contentId.size() >= 2 && part.contentId.front() == '<' && part.contentId.back() == '>')
                part.contentId = part.contentId.substr(1, part.contentId.size() - 2);
        }
    };
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        std::string_view line = text.substr(position, end == std::string_view::npos ? end : end - position);
        position = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        // A boundary often stands on a folded line of Content-Type; the joining space lets
        // parameter() see it as the start of a word.
        if (line.front() == ' ' || line.front() == '\t') {
            header += ' ';
            header += trimmed(line);
            continue;
        }
        take();
        header = line;
    }
    take();
    // When no empty line was found, position is at the end and the body is empty.
    part.body = text.substr(position);
    return part;
}

std::vector<Part> multipartParts(std::string_view body, std::string_view boundary)
{
    std::vector<Part> parts;
    const std::string delimiter = "--" + std::string(boundary);
    std::size_t start = body.find(delimiter);
    while (start != std::string_view::npos) {
        std::size_t contentStart = body.find('\n', start);
        if (contentStart == std::string_view::npos || body.substr(start + delimiter.size(), 2) == "--")
            break;
        std::size_t next = body.find("\n" + delimiter, contentStart);
        std::string_view content =
            body.substr(contentStart + 1,
                        next == std::string_view::npos ? std::string_view::npos : next - contentStart - 1);
        parts.push_back(parsePart(content));
        // Steps over the newline onto the next delimiter. An archive cut off before its closing
        // delimiter still yields its last part, which then runs to the end.
        start = next == std::string_view::npos ? next : next + 1;
    }
    return parts;
}

std::string decodedQuotedPrintable(std::string_view text)
{
    constexpr auto hex = ascii::hexDigit;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            // "=3D" gives 3 * 16 + 13 = 61, the character '='.
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) {
            // The loop's own ++i skips one character more, so "=\r\n" vanishes whole, as does
            // "=\n".
            i += text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n' ? 2 : 1; // soft break
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string decoded(const Part& part)
{
    if (part.encoding == "base64") {
        // fromRawData copies nothing, so raw is valid only while the archive text is. fromBase64
        // skips the line breaks inside the data.
        QByteArray raw = QByteArray::fromRawData(part.body.data(), static_cast<qsizetype>(part.body.size()));
        return QByteArray::fromBase64(raw).toStdString();
    }
    if (part.encoding == "quoted-printable")
        return decodedQuotedPrintable(part.body);
    return std::string(part.body);
}

std::string folderOf(std::string_view location)
{
    // The slash stays in the result, so cutting this prefix off a location leaves a relative name
    // without a leading slash.
    std::size_t slash = location.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(location.substr(0, slash + 1));
}

void replaceQuoted(std::string& html, std::string_view reference, std::string_view replacement,
                   std::size_t maxBytes)
{
    if (reference.empty())
        return;
    // Matching the quotes too keeps "a.png" from being replaced inside "xa.png".
    for (char quote : {'"', '\''}) {
        const std::string quoted = quote + std::string(reference) + quote;
        const std::string with = quote + std::string(replacement) + quote;
        // The search resumes behind the inserted text, so a long data URI is not scanned again.
        for (std::size_t at = html.find(quoted); at != std::string::npos;
             at = html.find(quoted, at + with.size())) {
            // Checked before each replacement, because a picture used many times adds its full
            // size every time.
            if (html.size() - quoted.size() + with.size() > maxBytes)
                throw Error("网页存档中的网页太大");
            html.replace(at, quoted.size(), with);
        }
    }
}

} // namespace

bool looksLikeMhtml(std::string_view head)
{
    const std::string start = ascii::lowered(head.substr(0, 4096));
    // npos is the largest value, so min picks whichever blank line exists, or the whole start when
    // there is none.
    const std::size_t headersEnd = std::min(start.find("\n\n"), start.find("\r\n\r\n"));
    const std::string headers = start.substr(0, headersEnd);
    return (headers.starts_with("mime-version:") || headers.starts_with("from:") ||
            headers.starts_with("content-type:") || headers.starts_with("subject:") ||
            headers.starts_with("date:") || headers.starts_with("content-location:")) &&
           (headers.find("multipart/related") != std::string::npos ||
            headers.find("content-type: text/html") != std::string::npos);
}

std::string htmlFromMhtml(std::string_view archive, std::size_t maxBytes)
{
    const Part top = parsePart(archive);
    std::vector<Part> parts =
        top.contentType.starts_with("multipart/") ? multipartParts(top.body, top.boundary) : std::vector{top};
    auto page = std::find_if(parts.begin(), parts.end(), [](const Part& part) {
        return part.contentType == "text/html" || part.contentType == "application/xhtml+xml";
    });
    if (page == parts.end())
        throw Error("网页存档中没有网页");

    std::string html = decoded(*page);
    // The MIME header does not travel with the page, so its charset has to be written into the
    // HTML.
    if (!page->charset.empty())
        html = withDeclaredCharset(html, page->charset);
    const std::string pageFolder = folderOf(page->location);
    for (const Part& part : parts) {
        if (!part.contentType.starts_with("image/"))
            continue;
        QByteArray bytes = QByteArray::fromStdString(decoded(part));
        // Decoding and encoding again gives one unbroken base64 run, whatever transfer encoding
        // the part had.
        const std::string uri = "data:" + part.contentType + ";base64," + bytes.toBase64().toStdString();
        replaceQuoted(html, part.location, uri, maxBytes);
        if (!pageFolder.empty() && part.location.starts_with(pageFolder))
            replaceQuoted(html, std::string_view(part.location).substr(pageFolder.size()), uri, maxBytes);
        if (!part.contentId.empty())
            replaceQuoted(html, "cid:" + part.contentId, uri, maxBytes);
    }
    return html;
}

} // namespace velmora
