#include "app/shared/palette_icon.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <cmath>

namespace velmora {

namespace {

// The icons' ink as the files write it.
constexpr QLatin1String kInk("#303030");

// A dark palette: button text lighter than the button.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::ButtonText).lightness() > palette.color(QPalette::Button).lightness();
}

// The drawn shapes grown by `radius` pixels, in `color`.
QImage outline(const QImage& icon, int radius, const QColor& color)
{
    QImage grown(icon.size(), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    const int w = icon.width();
    const int h = icon.height();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(grown.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int alpha = 0;
            for (int dy = -radius; dy <= radius && alpha < 255; ++dy)
                for (int dx = -radius; dx <= radius && alpha < 255; ++dx) {
                    const int sx = x + dx;
                    const int sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h && dx * dx + dy * dy <= radius * radius)
                        alpha =
                            qMax(alpha, qAlpha(reinterpret_cast<const QRgb*>(icon.constScanLine(sy))[sx]));
                }
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
        }
    }
    return grown;
}

class PaletteIconEngine final : public QIconEngine {
public:
    explicit PaletteIconEngine(QByteArray svg) : svg_(std::move(svg))
    {
        static const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{6}"));
        symbolic_ = svg_.contains(kInk.data());
        for (const QRegularExpressionMatch& match : colour.globalMatch(QString::fromLatin1(svg_)))
            symbolic_ = symbolic_ && match.capturedView() == kInk;
    }

    QIconEngine* clone() const override { return new PaletteIconEngine(svg_); }
    bool isNull() override { return svg_.isEmpty(); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (svg_.isEmpty() || size.isEmpty())
            return {};
        const QPalette palette = QApplication::palette();
        const QColor ink = palette.color(QPalette::ButtonText);
        const QString key = QStringLiteral("%1x%2 %3 %4 %5")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(ink.name(QColor::HexArgb))
                                .arg(isDark(palette))
                                .arg(int(mode));
        if (const auto found = cache_.constFind(key); found != cache_.constEnd())
            return *found;

        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(symbolic_ ? QByteArray(svg_).replace(kInk.data(), ink.name().toLatin1())
                                        : svg_);
        const bool outlined = !symbolic_ && isDark(palette);
        // About a pixel of a 16-pixel icon, more on larger ones; the icon
        // shrinks by as much to leave the outline room at its edges.
        const int radius = outlined ? qMax(1, int(std::lround(qMin(size.width(), size.height()) / 16.0))) : 0;
        {
            QPainter painter(&image);
            renderer.render(&painter,
                            QRectF(QPointF(radius, radius), QSizeF(size) - QSizeF(2 * radius, 2 * radius)));
        }
        if (outlined) {
            QImage behind = outline(image, radius, ink);
            QPainter painter(&behind);
            painter.drawImage(0, 0, image);
            painter.end();
            image = behind;
        }
        QPixmap drawn = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            QStyleOption option;
            option.palette = palette;
            const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
            if (!styled.isNull())
                drawn = styled;
        }
        if (cache_.size() > 16) // a palette or two of sizes and modes
            cache_.clear();
        cache_.insert(key, drawn);
        return drawn;
    }

private:
    QByteArray svg_;
    bool symbolic_ = false; // drawn in the ink alone
    QHash<QString, QPixmap> cache_;
};

} // namespace

QIcon paletteIcon(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QIcon(new PaletteIconEngine(file.readAll()));
}

} // namespace velmora
