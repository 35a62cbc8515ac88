// The front page's face drawn ahead on a worker thread stands in for the
// page drawn on the window's thread: pixel for pixel the same, and only
// where it is that page at its designed size.
#include "app/editor/editor_page.h"
#include "app/editor/page_face.h"
#include "app/editor/page_layout.h"
#include "print/song_font.h"

#include <QImage>

#include <gtest/gtest.h>

#include <ostream>

using namespace velmora;

namespace {

// The panel drawn as a window's backing store holds it.
QImage drawn(PagePanel& panel)
{
    QImage image(panel.size(), QImage::Format_RGB32);
    image.fill(Qt::red);
    panel.render(&image);
    return image;
}

struct PanelCase {
    const char* name;
    Page page;
    int zoomSteps; // a ninth larger each, smaller when negative
    bool restored; // zoomed, then back at the designed size
};

void PrintTo(const PanelCase& c, std::ostream* out)
{
    *out << c.name;
}

// The panel of `c`, zoomed as the editor window zooms it.
QImage drawnPanel(const PanelCase& c)
{
    PagePanel panel(c.page, nullptr);
    QRect page(0, 0, kPageWidth, kPageHeight);
    for (int step = 0; step != c.zoomSteps; step += c.zoomSteps > 0 ? 1 : -1) {
        const int numerator = c.zoomSteps > 0 ? kZoomNumerator : kZoomDenominator;
        const int denominator = c.zoomSteps > 0 ? kZoomDenominator : kZoomNumerator;
        panel.scale(numerator, denominator);
        page = scaled(page, numerator, denominator);
    }
    if (c.restored) {
        panel.restoreDesign();
        page = QRect(0, 0, kPageWidth, kPageHeight);
    }
    panel.resize(page.size());
    return drawn(panel);
}

class PageFaceAhead : public testing::TestWithParam<PanelCase> {
protected:
    static void SetUpTestSuite() { installSongFontSubstitution(); }
};

} // namespace

TEST(PageFaceAheadDrawing, IsTheFrontPageDrawnOnTheWindowsThread)
{
    installSongFontSubstitution();
    PagePanel here(Page::Front, nullptr);
    here.resize(kPageWidth, kPageHeight);
    const QImage direct = drawn(here);

    const FrontPageFaceAhead ahead(1.0);
    const QImage face = FrontPageFaceAhead::face(1.0);
    ASSERT_FALSE(face.isNull());
    EXPECT_EQ(face.size(), QSize(kPageWidth, kPageHeight));
    EXPECT_EQ(face.convertToFormat(QImage::Format_RGB32), direct);
    // Drawn for one ratio only; none at a ratio between pixels.
    EXPECT_TRUE(FrontPageFaceAhead::face(2.0).isNull());
    const FrontPageFaceAhead between(1.5);
    EXPECT_TRUE(FrontPageFaceAhead::face(1.5).isNull());
}

TEST_P(PageFaceAhead, PanelsLookAsWithout)
{
    const QImage without = drawnPanel(GetParam());
    const FrontPageFaceAhead ahead(1.0);
    EXPECT_EQ(drawnPanel(GetParam()), without);
}

INSTANTIATE_TEST_SUITE_P(Panels, PageFaceAhead,
                         testing::Values(PanelCase{"FrontAtDesign", Page::Front, 0, false},
                                         PanelCase{"FrontZoomedIn", Page::Front, 1, false},
                                         PanelCase{"FrontZoomedOut", Page::Front, -2, false},
                                         PanelCase{"FrontZoomedAndRestored", Page::Front, 1, true},
                                         PanelCase{"BackAtDesign", Page::Back, 0, false}),
                         [](const testing::TestParamInfo<PanelCase>& info) { return info.param.name; });
