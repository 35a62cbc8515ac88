#include "word/html_references.h"

#include "word/ascii_text.h"

#include <array>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 6> kReferenceAttributes = {"src",    "href",   "background",
                                                                  "lowsrc", "poster", "data"};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool leadsOutside(std::string_view value)
{
    while (!value.empty() && isSpace(value.front()))
        value.remove_prefix(1);
    const std::string lower = ascii::lowered(value.substr(0, 16));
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
            if (equals >= lower.size() || lower[equals] != '=')
                continue;
            auto [start, end] = attributeValue(html, equals + 1);
            neutralize(start, end);
            i = end > i ? end - 1 : i;
            break;
        }
    }
    out.append(html.substr(copied));
    return out;
}

} // namespace velmora
