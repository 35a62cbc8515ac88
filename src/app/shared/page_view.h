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

    /// "放大" and "缩小": one zoom step up or down, within the zoom limits.
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    /// "缩放至": the zoom in percent of the page's true size, within
    /// zoomLimits(); the view takes the nearest zoom it can show.
    virtual int zoomPercent() const = 0;
    virtual std::pair<int, int> zoomLimits() const = 0;
    virtual void zoomTo(int percent) = 0;

    /// "转到指定页": the pages counted from 0.
    virtual int pageCount() const = 0;
    virtual int currentPage() const = 0;
    virtual void showPage(int page) = 0;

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
