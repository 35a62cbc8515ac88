// Every icon of the toolbars and windows, drawn on a light and on a dark
// palette, against the palette's button colour: the outline of what it
// draws keeps a contrast of at least 3 : 1 (WCAG's relative luminance),
// as a toolbar on a dark desktop theme shows it.
#include "app/folder/folder_window.h"
#include "app/main/main_window.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

namespace {

struct PaletteCase {
    const char* name;
    QColor button;
    QColor buttonText;
};

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

struct Outline {
    int pixels = 0;   // drawn pixels beside an undrawn one
    int readable = 0; // of them, those of 3 : 1 or more
};

// The colours at the outline of what the icon draws (more than half
// covered, beside a pixel that is not), where the eye tells the shape from
// the button; the colours themselves, as WCAG measures a graphic, not their
// antialiased blends into the button.
Outline outlineOf(const QIcon& icon, int size, const QColor& button)
{
    const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    const auto drawn = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               qAlpha(image.pixel(x, y)) >= 128;
    };
    Outline outline;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!drawn(x, y) || (drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) && drawn(x, y + 1)))
                continue;
            ++outline.pixels;
            outline.readable += contrast(image.pixel(x, y), button.rgb()) >= 3.0;
        }
    return outline;
}

class IconContrast : public ::testing::TestWithParam<PaletteCase> {
protected:
    void SetUp() override
    {
        before_ = QApplication::palette();
        QPalette palette = before_;
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Window})
            palette.setColor(role, GetParam().button);
        for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(role, GetParam().buttonText);
        QApplication::setPalette(palette);
    }
    void TearDown() override { QApplication::setPalette(before_); }

    QPalette before_;
};

TEST_P(IconContrast, EveryToolbarAndWindowIconKeepsThreeToOne)
{
    MainWindow window;
    QTemporaryDir folder;
    FolderWindow* folderView = showFolderView(window, folder.path());
    ASSERT_NE(folderView, nullptr);

    std::vector<std::pair<QString, QIcon>> icons{{"main window", window.windowIcon()},
                                                 {"folder view", folderView->parentWidget()->windowIcon()}};
    for (const QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (!action->icon().isNull())
                icons.emplace_back(action->objectName() + " " + action->text(), action->icon());
    ASSERT_GT(icons.size(), 20u) << "the toolbars lost their icons";

    for (const auto& [name, icon] : icons)
        for (const int size : {16, 32}) {
            const Outline outline = outlineOf(icon, size, GetParam().button);
            const std::string what = name.toStdString() + " at " + std::to_string(size) + " px";
            ASSERT_GT(outline.pixels, 0) << what << " draws nothing";
            // A pixel or two of a rounded corner may blend into the button.
            EXPECT_GE(outline.readable, outline.pixels * 9 / 10)
                << what << ": " << outline.readable << " of " << outline.pixels
                << " outline pixels reach 3 : 1";
        }
}

INSTANTIATE_TEST_SUITE_P(Palettes, IconContrast,
                         ::testing::Values(PaletteCase{"Light", QColor("#efefef"), QColor("#000000")},
                                           PaletteCase{"Dark", QColor("#333333"), QColor("#eeeeee")}),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
