#pragma once

#include <string_view>

namespace velmora {

/// The editor window's resume box at its designed size: 510 pixels wide
/// less its vertical scroll bar and 1-pixel inner margins, "宋体" 16 pixels,
/// a hanging indent of 108 points (144 pixels at 96 dots per inch).
inline constexpr int kResumeBoxWidth = 510;
inline constexpr int kResumeScrollBarWidth = 17;
inline constexpr int kResumeInnerMargin = 1;
inline constexpr int kResumeFontPixels = 16;
inline constexpr int kResumeHangingIndentPixels = 108 * 96 / 72;

/// The lines the resume box shows for `resume` (GBK, lines joined by
/// CR LF) at its designed size, laid out without a window. Needs a
/// QGuiApplication.
int measureResumeLines(std::string_view resume);

} // namespace velmora
