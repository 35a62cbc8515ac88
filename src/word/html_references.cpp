/*
 * Scans HTML text once, without building a tree, and replaces the values of references that lead
 * out of the page by "#". htmlWithoutOutsideReferences finds CSS url(…) values and the listed
 * attributes, and leadsOutside judges each value after decodedValue has resolved its character
 * references. Searching is done in a lowercased copy while values are taken from the original, so
 * both must have the same length and offsets. Text between replaced values is copied unchanged.
 */
#include "word/html_references.h"

#include "word/ascii_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 6> kReferenceAttributes = {"src",    "href",   "background",
                                                                  "lowsrc", "poster", "data"};

// Any control character separates as a space: readers differ in which
// they take (a vertical tab before an attribute).
bool isSpace(char c)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // for control characters.
    return c == ' ' || (static_cast<unsigned char>(c) < 0x20 && c != '\0');
}

// The value with its character references decoded, as the converter reads
// it ("http&#58;//" is "http://"); a named reference that is not one of
// those that spell a URL's punctuation makes the value unknown (nullopt).
std::optional<std::string> decodedValue(std::string_view value)
{
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"colon", ':'}, {"sol", '/'},  {"bsol", '\\'}, {"period", '.'}, {"tab", '\t'}, {"newline", '\n'},
        {"amp", '&'},   {"quot", '"'}, {"apos", '\''}, {"lt", '<'},     {"gt", '>'},   {"num", '#'}};
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            decoded += value[i];
            continue;
        }
        std::size_t end = i + 1;
        if (end < value.size() && value[end] == '#')
            ++end;
        // The name may be at most 11 characters, counting the '#', and its semicolon may be
        // missing. "&#x3a;" gives the name "#x3a", the hex digits "3a" and so code 58, a colon.
        while (end < value.size() && end - i < 12 && std::isalnum(static_cast<unsigned char>(value[end])))
            ++end;
        const std::string name = ascii::lowered(value.substr(i + 1, end - i - 1));
        if (end < value.size() && value[end] == ';')
            ++end;
        if (name.starts_with('#')) {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            unsigned long code = 0;
            const auto [last, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || error != std::errc() || last != digits.data() + digits.size())
                return std::nullopt;
            // Characters beyond ASCII play no part in the tests of leadsOutside, so a placeholder
            // is enough; the decoded text is not written to the output.
            decoded += code < 0x80 ? static_cast<char>(code) : '?';
        } else if (const auto* known = std::find_if(std::begin(kNamed), std::end(kNamed),
                                                    [&](const auto& entry) { return entry.first == name; });
                   known != std::end(kNamed)) {
            decoded += known->second;
        } else if (!name.empty()) {
            // This also takes in a plain query separator: in "p?a=1&b=2" the name is "b", the
            // value counts as unknown and leadsOutside answers true.
            return std::nullopt;
        } else {
            decoded += '&';
        }
        i = end - 1;
    }
    return decoded;
}

bool leadsOutside(std::string_view raw)
{
    const std::optional<std::string> decoded = decodedValue(raw);
    if (!decoded)
        return true; // what cannot be read is not let through
    std::string_view value = *decoded;
    while (!value.empty() && isSpace(value.front()))
        value.remove_prefix(1);
    // A relative name that climbs out of the converter's folder.
    const std::string normal = [&] {
        std::string text(value);
        std::replace(text.begin(), text.end(), '\\', '/');
        // The added slashes let one search find a ".." at the start, in the middle or at the end:
        // "..\x" becomes "/../x/" and "a/.." becomes "/a/../". The two other searches cover a ".."
        // directly followed by a query or fragment.
        return "/" + text + "/";
    }();
    if (normal.find("/../") != std::string::npos || normal.find("/..?") != std::string::npos ||
        normal.find("/..#") != std::string::npos)
        return true;
    const std::string lower = ascii::lowered(value.substr(0, 16));
    // An empty value names nothing to fetch and stays. This test has to come before the colon
    // test, which would take "data:" and "cid:" for outside schemes.
    if (lower.starts_with("data:") || lower.starts_with("cid:") || lower.starts_with("#") || lower.empty())
        return false;
    if (lower.starts_with("/") || lower.starts_with("\\"))
        return true; // another host, or an absolute path
    const std::size_t colon = value.find(':');
    const std::size_t slash = value.find_first_of("/\\");
    return colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash);
}

// The value after `=` at `at`: its start and end, without quotes.
std::pair<std::size_t, std::size_t> attributeValue(std::string_view html, std::size_t at)
{
    while (at < html.size() && isSpace(html[at]))
        ++at;
    if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
        const std::size_t end = html.find(html[at], at + 1);
        // A quote that is never closed makes the value run to the end of the text.
        return {at + 1, end == std::string_view::npos ? html.size() : end};
    }
    std::size_t end = at;
    while (end < html.size() && !isSpace(html[end]) && html[end] != '>')
        ++end;
    return {at, end};
}

} // namespace

std::string htmlWithoutOutsideReferences(std::string_view html)
{
    const std::string lower = ascii::lowered(html);
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    // Calls must come in rising order without overlap, because `copied` marks how far the original
    // has been dealt with. A value left alone needs no copying here: it goes out with the next
    // replaced one or with the final append.
    auto neutralize = [&](std::size_t start, std::size_t end) {
        if (!leadsOutside(html.substr(start, end - start)))
            return;
        out.append(html.substr(copied, start - copied));
        out += '#';
        copied = end;
    };
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower.compare(i, 4, "url(") == 0) {
            std::size_t start = i + 4, end = lower.find(')', start);
            if (end == std::string::npos)
                break;
            while (start < end && (isSpace(html[start]) || html[start] == '"' || html[start] == '\''))
                ++start;
            std::size_t last = end;
            while (last > start &&
                   (isSpace(html[last - 1]) || html[last - 1] == '"' || html[last - 1] == '\''))
                --last;
            neutralize(start, last);
            i = end;
            continue;
        }
        // An attribute's name follows space, or the slash or closing quote
        // that HTML readers take as its separator too ("<img/src=…>").
        if (i == 0 ||
            !(isSpace(lower[i - 1]) || lower[i - 1] == '/' || lower[i - 1] == '"' || lower[i - 1] == '\''))
            continue;
        for (std::string_view name : kReferenceAttributes) {
            if (lower.compare(i, name.size(), name) != 0)
                continue;
            std::size_t equals = i + name.size();
            while (equals < lower.size() && isSpace(lower[equals]))
                ++equals;
            // Requiring '=' right after the name and any spaces rules out longer names: "data-id="
            // starts with "data" but goes on with a hyphen.
            if (equals >= lower.size() || lower[equals] != '=')
                continue;
            auto [start, end] = attributeValue(html, equals + 1);
            neutralize(start, end);
            // With the loop's own increment the scan goes on at the character that ended the
            // value, so a name directly after a closing quote still finds its separator behind it.
            i = end > i ? end - 1 : i;
            break;
        }
    }
    out.append(html.substr(copied));
    return out;
}

} // namespace velmora
