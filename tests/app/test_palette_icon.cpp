// The program's icons are drawn ahead, at the 16 pixels of the toolbars and
// menus, on a worker thread: the same pictures as drawn when asked for.
#include "app/shared/palette_icon.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

using namespace velmora;

// The icons live in the UI library, a static library: registered by name,
// outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

struct PaletteCase {
    const char* name;
    QColor button;
    QColor buttonText;
};

class PaletteIconAhead : public testing::TestWithParam<PaletteCase> {
protected:
    void SetUp() override
    {
        initIconResources();
        before_ = QApplication::palette();
        QPalette palette = before_;
        palette.setColor(QPalette::Button, GetParam().button);
        palette.setColor(QPalette::ButtonText, GetParam().buttonText);
        QApplication::setPalette(palette);
    }
    void TearDown() override { QApplication::setPalette(before_); }

private:
    QPalette before_;
};

QImage drawn(const QIcon& icon, QIcon::Mode mode)
{
    return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A copy of `icon` with an engine of its own, made without drawing ahead:
// adding a pixmap detaches it (the engine keeps none).
QIcon drawnWhenAsked(const QIcon& icon)
{
    QIcon copy = icon;
    QPixmap dot(1, 1);
    dot.fill(Qt::transparent);
    copy.addPixmap(dot);
    return copy;
}

} // namespace

TEST_P(PaletteIconAhead, IsTheIconDrawnWhenAskedFor)
{
    const QStringList icons = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
    ASSERT_GT(icons.size(), 20);
    for (const QString& name : icons) {
        const QIcon ahead = paletteIcon(QStringLiteral(":/icons/") + name);
        const QIcon asked = drawnWhenAsked(ahead);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QImage picture = drawn(ahead, mode);
            EXPECT_FALSE(picture.isNull()) << name.toStdString();
            EXPECT_EQ(picture, drawn(asked, mode)) << name.toStdString() << " mode " << int(mode);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, PaletteIconAhead,
                         testing::Values(PaletteCase{"Light", QColor("#efefef"), QColor("#000000")},
                                         PaletteCase{"Dark", QColor("#333333"), QColor("#eeeeee")}),
                         [](const testing::TestParamInfo<PaletteCase>& info) {
                             return std::string(info.param.name);
                         });
