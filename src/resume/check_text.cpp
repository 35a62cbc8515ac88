/*
 * Joins notes in parentheses to the line above and maps offsets in the joined text back to lines
 * of the resume. The constructor cuts in two passes, full-width parentheses first, and each pass
 * records where its kept pieces began. A lookup undoes the passes in reverse order, then searches
 * the line starts taken from the uncut resume.
 */
#include "resume/check_text.h"

#include "resume/regular_expression.h"

#include <algorithm>

namespace velmora {
namespace {

// Joins each match of `pattern`, which ends in `parenthesis`, by cutting all
// of it but the parenthesis; the same text as replacing every match by the
// parenthesis, with the pieces it kept recorded in `pieces`.
GbkString joinNotes(std::string_view text, const Regex& pattern, std::string_view parenthesis,
                    std::vector<std::pair<std::size_t, std::size_t>>& pieces)
{
    GbkString joined;
    joined.reserve(text.size());
    // Gives formerOffset() a piece to step back to even when nothing matched.
    pieces.emplace_back(0, 0);
    std::size_t kept = 0;
    RegexSearch search(pattern, text);
    while (search.next()) {
        const auto [begin, end] = search.matchRange();
        joined.append(text.substr(kept, begin - kept));
        kept = end - parenthesis.size();
        // In "ab\r\n (c" the match is [2, 6) and `kept` becomes 5: the piece (2, 5) maps new
        // offset 3, the "c", to 6.
        pieces.emplace_back(joined.size(), kept);
    }
    joined.append(text.substr(kept));
    return joined;
}

} // namespace

std::vector<std::string_view> splitCheckLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '\r' && c != '\n') {
            pos += gbk::charLength(text, pos);
            continue;
        }
        lines.push_back(text.substr(start, pos - start));
        // "a\r\n\nb" gives "a", "" and "b".
        pos += c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
        start = pos;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

CheckText::CheckText(std::string_view resume)
{
    static const Regex fullWidth(gbk::fromUtf8(R"re(\r\n(\s*)（)re"));
    static const Regex halfWidth(R"re(\r\n(\s*)\()re");
    static const GbkString fullWidthLeft = gbk::fromUtf8("（");
    const GbkString joined = joinNotes(resume, fullWidth, fullWidthLeft, fullWidthJoins_.pieces);
    text_ = joinNotes(joined, halfWidth, "(", halfWidthJoins_.pieces);

    // The lines are views into `resume`, so subtracting pointers gives offsets.
    for (std::string_view line : splitCheckLines(resume))
        lineStarts_.push_back(std::size_t(line.data() - resume.data()));
}

std::size_t CheckText::Cuts::formerOffset(std::size_t offset) const
{
    // Among pieces with an equal new start the last counts, as when a match at byte 0 follows (0,
    // 0).
    const auto after =
        std::upper_bound(pieces.begin(), pieces.end(), offset,
                         [](std::size_t value, const auto& piece) { return value < piece.first; });
    const auto& [newStart, formerStart] = *std::prev(after);
    return formerStart + (offset - newStart);
}

int CheckText::resumeLine(std::size_t checkOffset) const
{
    const std::size_t offset = fullWidthJoins_.formerOffset(halfWidthJoins_.formerOffset(checkOffset));
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    // Counted from 0; an empty resume gives -1.
    return int(after - lineStarts_.begin()) - 1;
}

LineSpan CheckText::resumeLines(std::size_t begin, std::size_t end) const
{
    return {resumeLine(begin), resumeLine(end > begin ? end - 1 : begin)};
}

} // namespace velmora
