// The application style's standard icons, made when first drawn: the same
// pictures as the base style's, but the buttons of a maximised form window,
// drawn in the button text colour, and its menu button, the program's icon.
#include "app/main/lazy_icon_style.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;

namespace {

// Converting to one fixed, non-premultiplied format lets images be compared pixel by pixel,
// whatever format the pixmap came in.
QImage drawn(const QIcon& icon, int side = 16)
{
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(LazyIconStyle, TitleBarButtonsAreLinesInTheButtonText)
{
    LazyIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QRgb ink = QApplication::palette().color(QPalette::ButtonText).rgb();
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_TitleBarMinButton, QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarNormalButton,
          QStyle::SP_TitleBarCloseButton}) {
        const QIcon icon = style.standardIcon(which);
        ASSERT_FALSE(icon.isNull()) << which;
        const QImage image = drawn(icon);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) > 0) {
                    // QColor::rgb gives the ink an alpha of 255, so just the opaque pixels can
                    // equal it. Partly transparent edge pixels count as inked but are not compared
                    // by colour.
                    if (qAlpha(pixel) == 255) {
                        EXPECT_EQ(pixel, ink) << which;
                    }
                    ++inked;
                }
        // Of the 256 pixels, more than 4 and fewer than 128 must be inked, which rules out both an
        // empty picture and a filled block.
        EXPECT_GT(inked, 4) << which;
        EXPECT_LT(inked, 16 * 16 / 2) << which;
    }
}

TEST(LazyIconStyle, OtherIconsAreTheBaseStylesAndTheMenuButtonThePrograms)
{
    LazyIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    // A separate instance supplies the expected pictures. The factory hands over ownership, so the
    // pointer deletes it.
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_MessageBoxWarning, QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DirIcon}) {
        const QIcon icon = style.standardIcon(which);
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(drawn(icon, 32), drawn(base->standardIcon(which), 32)) << which;
    }

    QPixmap red(16, 16);
    red.fill(Qt::red);
    QWidget window;
    window.setWindowIcon(QIcon(red));
    // The call passes neither option nor widget, so the style has to find the red icon without
    // being told of the window.
    EXPECT_EQ(drawn(style.standardIcon(QStyle::SP_TitleBarMenuButton)), drawn(QIcon(red)));
}
