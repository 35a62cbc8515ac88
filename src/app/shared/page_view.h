#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace velmora {

enum class PageTurn { First, Previous, Next, Last };
enum class PageFit { ActualSize, Width, WholePage };

/// A window of the client area that shows pages: the editor window (its
/// front and back page) and the print preview. "首页" … "尾页" and "实际大小",
/// "适合宽度", "适合页面" act on the active one, and their check follows its
/// pageFit().
class PageView {
public:
    virtual void turnPage(PageTurn turn) = 0;
    virtual void fitPage(PageFit fit) = 0;
    /// The fit the page is shown at: the last one asked for, none once the
    /// view was zoomed otherwise.
    virtual std::optional<PageFit> pageFit() const = 0;

    /// Called when the view changes its fit by a control of its own.
    void onPageFitChanged(std::function<void()> handler) { pageFitChanged_ = std::move(handler); }

protected:
    ~PageView() = default;
    void pageFitChanged() const
    {
        if (pageFitChanged_)
            pageFitChanged_();
    }

private:
    std::function<void()> pageFitChanged_;
};

} // namespace velmora
