// Run inside a clean install: opens the main window offscreen and exits 1
// unless the window icon and every toolbar button's icon draw pixels. Qt
// draws the SVG icons through a plugin that no binary links, so only the
// package's dependencies bring it.

#include "app/main/main_window.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>

namespace {

int drawnPixels(const QIcon& icon, QSize size)
{
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    return drawn;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    velmora::MainWindow window;
    window.show();

    int failures = 0;
    if (drawnPixels(window.windowIcon(), QSize(32, 32)) == 0) {
        std::fprintf(stderr, "the window icon is empty\n");
        ++failures;
    }
    int buttons = 0;
    for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
        for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (!button->defaultAction())
                continue; // the toolbar's extension arrow
            ++buttons;
            if (drawnPixels(button->icon(), bar->iconSize()) == 0) {
                std::fprintf(stderr, "the toolbar button \"%s\" has an empty icon\n",
                             qPrintable(button->text()));
                ++failures;
            }
        }
    }
    if (buttons == 0) {
        std::fprintf(stderr, "the toolbar has no button with an icon\n");
        ++failures;
    }
    std::printf("%d toolbar icons, %d empty\n", buttons, failures);
    return failures == 0 ? 0 : 1;
}
