#pragma once

namespace velmora {

enum class PageTurn { First, Previous, Next, Last };
enum class PageFit { ActualSize, Width, WholePage };

/// A window of the client area that shows pages: the editor window (its
/// front and back page) and the print preview. "首页" … "尾页" and "实际大小",
/// "适合宽度", "适合页面" act on the active one.
class PageView {
public:
    virtual void turnPage(PageTurn turn) = 0;
    virtual void fitPage(PageFit fit) = 0;

protected:
    ~PageView() = default;
};

} // namespace velmora
