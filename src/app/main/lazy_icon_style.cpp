/*
 * Puts off loading a style's standard icons until they are needed. The style hands out an icon at
 * once, whose engine only remembers what was asked for; the first drawing or measuring fetches the
 * real icon and keeps it for all copies. Four title bar buttons never reach that step, as they are
 * drawn with lines at any size.
 */
#include "app/main/lazy_icon_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <memory>
#include <optional>

namespace velmora {
namespace {

// The buttons of a maximised form window, drawn as lines in the palette's
// button text: the style's own are PNG files.
bool isDrawnButton(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_TitleBarMinButton || which == QStyle::SP_TitleBarMaxButton ||
           which == QStyle::SP_TitleBarNormalButton || which == QStyle::SP_TitleBarCloseButton;
}

void drawButton(QPainter& painter, const QRect& rect, QStyle::StandardPixmap which, QIcon::Mode mode)
{
    const QPalette palette = QApplication::palette();
    QPen pen(
        palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText));
    // One twelfth of the width, but at least one pixel: 24 wide gives 2, and 10 wide gives 1
    // instead of 0.83.
    pen.setWidthF(qMax(1.0, rect.width() / 12.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The glyph is a centred square of nine sixteenths of the shorter side. A 16 by 16 button at
    // the origin gives side 9 and a glyph from 3 to 11 both ways.
    const int side = qMin(rect.width(), rect.height()) * 9 / 16;
    const QRect glyph(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    switch (which) {
    case QStyle::SP_TitleBarMinButton:
        painter.drawLine(glyph.bottomLeft(), glyph.bottomRight());
        break;
    case QStyle::SP_TitleBarMaxButton:
        painter.drawRect(glyph);
        break;
    case QStyle::SP_TitleBarNormalButton: {
        const int shift = side / 4;
        painter.drawRect(glyph.adjusted(0, shift, -shift, 0));
        // The rear window, drawn as an open line so that the part behind the front one stays
        // hidden. With side 9 the shift is 2: the line starts on the front window's top edge at
        // (5,5), runs through (5,3), (11,3) and (11,9), and ends on its right edge at (9,9).
        painter.drawPolyline(QPolygon{
            glyph.topLeft() + QPoint(shift, shift), glyph.topLeft() + QPoint(shift, 0), glyph.topRight(),
            glyph.bottomRight() - QPoint(0, shift), glyph.bottomRight() - QPoint(shift, shift)});
        break;
    }
    // The close cross, the one value left, since callers ask isDrawnButton first. Its slanting
    // lines need smoothing, unlike the straight ones above.
    default:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawLine(glyph.topLeft(), glyph.bottomRight());
        painter.drawLine(glyph.topRight(), glyph.bottomLeft());
        break;
    }
}

// The icon of the program's main window.
QIcon programIcon()
{
    // Takes the first top-level widget that has an icon. When none has, the empty result makes
    // icon() turn to the style.
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (!window->windowIcon().isNull())
            return window->windowIcon();
    return {};
}

// A standard icon of a style, asked of it the first time it is drawn or
// measured. The icons of these styles are never null.
class LazyStandardIcon final : public QIconEngine {
public:
    LazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget)
        : made_(std::make_shared<Made>(Made{style, which, {}, widget, {}}))
    {
        if (option) {
            // Copied because the caller's option need not live until the first drawing; the fields
            // of derived option types are cut off.
            made_->option = *option; // what every option holds: direction, palette, state
            // A plain pointer that could dangle by the time the icon is fetched.
            made_->option->styleObject = nullptr;
        }
    }

    // The copy shares made_, so an icon fetched through either serves both.
    QIconEngine* clone() const override { return new LazyStandardIcon(made_); }
    // Answered without fetching, which would defeat the delay.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("LazyStandardIcon"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (isDrawnButton(made_->which)) {
            // drawButton changes the pen, brush and smoothing of a painter that belongs to the
            // caller.
            painter->save();
            drawButton(*painter, rect, made_->which, mode);
            painter->restore();
            return;
        }
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (isDrawnButton(made_->which)) {
            QPixmap drawn(size);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            drawButton(painter, drawn.rect(), made_->which, mode);
            return drawn;
        }
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return isDrawnButton(made_->which) ? size : icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        // Empty, as line drawings have no fixed sizes.
        return isDrawnButton(made_->which) ? QList<QSize>() : icon().availableSizes(mode, state);
    }

private:
    struct Made {
        // Guarded, since the style may be destroyed before the icon is first drawn; the pointer is
        // then null and icon() skips it.
        QPointer<const QStyle> style;
        QStyle::StandardPixmap which;
        std::optional<QStyleOption> option;
        QPointer<const QWidget> widget; // its direction turns arrows; null when gone
        std::optional<QIcon> icon;
    };

    explicit LazyStandardIcon(std::shared_ptr<Made> made) : made_(std::move(made)) {}

    const QIcon& icon()
    {
        if (!made_->icon) {
            // A form window's menu button shows the program's own icon.
            QIcon made = made_->which == QStyle::SP_TitleBarMenuButton ? programIcon() : QIcon();
            if (made.isNull() && made_->style)
                made = made_->style->standardIcon(made_->which, made_->option ? &*made_->option : nullptr,
                                                  made_->widget);
            // The first answer is kept even when it is empty, so the style is asked at most once.
            made_->icon = made;
        }
        return *made_->icon;
    }

    std::shared_ptr<Made> made_; // shared by the copies of the icon
};

} // namespace

QIcon LazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                  const QWidget* widget) const
{
    // QIcon takes ownership of the engine. The base style is passed, not this one, which would
    // answer with another lazy icon without end.
    return QIcon(new LazyStandardIcon(baseStyle(), icon, option, widget));
}

} // namespace velmora
