#pragma once

#include "base/gbk.h"
#include "resume/resume_checker.h"

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

/// Lines at CR LF, at a lone CR and at a lone LF; a break at the very end
/// opens no line, and an empty text has none.
std::vector<std::string_view> splitCheckLines(std::string_view text);

/// The text the resume checker reads: the resume with every note in
/// parentheses that stands on a line of its own joined to the line above
/// (the line break and the whitespace after it go, the parenthesis stays),
/// and the way back from its bytes to the lines of the resume.
class CheckText {
public:
    explicit CheckText(std::string_view resume);

    const GbkString& text() const { return text_; }

    /// The lines of the resume that bytes [begin, end) of the check text come
    /// from; the line of `begin` when the range is empty.
    LineSpan resumeLines(std::size_t begin, std::size_t end) const;

private:
    // A text made by cutting spans out of another: where each piece that was
    // kept begins, in the new text and in the former one.
    struct Cuts {
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
        std::size_t formerOffset(std::size_t offset) const;
    };

    int resumeLine(std::size_t checkOffset) const;

    GbkString text_;
    Cuts fullWidthJoins_;
    Cuts halfWidthJoins_;
    std::vector<std::size_t> lineStarts_; // offsets in the resume
};

} // namespace velmora
