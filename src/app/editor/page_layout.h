#pragma once

// The printed furniture of the editor window's two pages: the grid of
// rectangles and the labels drawn over it. Together with the field table it
// places everything on a page; the window draws from it, and printing and
// the screenshots read the same data.

#include "document/field_table.h"

#include <span>
#include <string_view>

namespace velmora {

/// Designed size of a page panel, in pixels.
inline constexpr int kPageWidth = 921;
inline constexpr int kPageHeight = 801;

/// Font of a page and of every control on it: "宋体", 16 pixels high.
inline constexpr std::string_view kPageFontFamily = "宋体";
inline constexpr int kPageFontPixels = 16;

/// The title on each page, centred in its box in "宋体" 27 pixels high.
inline constexpr std::string_view kPageTitle = "干 部 任 免 审 批 表";
inline constexpr int kTitleLeft = 320, kTitleTop = 8, kTitleWidth = 273, kTitleHeight = 27;
inline constexpr int kTitleFontPixels = 27;

struct Rgb {
    int red, green, blue;
};
/// Fill of the grid's cells ("money green").
inline constexpr Rgb kCellFill{192, 220, 192};

/// A cell of the grid: a black 1-pixel outline, filled with kCellFill unless
/// `filled` is false.
struct PageRectangle {
    Page page;
    int left, top, width, height;
    bool filled;
};

/// A caption printed on the page: fixed size, centred both ways, transparent,
/// wrapped at its width unless `singleLine`.
struct PageLabel {
    Page page;
    std::string_view caption; ///< UTF-8
    int left, top, width, height;
    bool singleLine;
};

/// Both pages' rectangles, each page's in drawing order (later over earlier).
std::span<const PageRectangle> pageRectangles();

/// Both pages' labels, drawn over the rectangles.
std::span<const PageLabel> pageLabels();

} // namespace velmora
