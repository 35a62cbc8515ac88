#include "app/shared/palette_icon.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>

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

// What an icon looks like at `size` on a palette of `ink` (its button
// text), dark or not: the whole drawing but for the mode's. Safe on any
// thread.
struct Look {
    QSize size;
    QColor ink;
    bool dark;

    bool operator==(const Look&) const = default;
};

QImage drawIcon(const QByteArray& svg, bool symbolic, const Look& look)
{
    QImage image(look.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(symbolic ? QByteArray(svg).replace(kInk.data(), look.ink.name().toLatin1()) : svg);
    const bool outlined = !symbolic && look.dark;
    // About a pixel of a 16-pixel icon, more on larger ones; the icon
    // shrinks by as much to leave the outline room at its edges.
    const int radius =
        outlined ? qMax(1, int(std::lround(qMin(look.size.width(), look.size.height()) / 16.0))) : 0;
    {
        QPainter painter(&image);
        renderer.render(&painter,
                        QRectF(QPointF(radius, radius), QSizeF(look.size) - QSizeF(2 * radius, 2 * radius)));
    }
    if (!outlined)
        return image;
    QImage behind = outline(image, radius, look.ink);
    QPainter painter(&behind);
    painter.drawImage(0, 0, image);
    painter.end();
    return behind;
}

Look lookOn(const QPalette& palette, QSize size)
{
    return {size, palette.color(QPalette::ButtonText), isDark(palette)};
}

// An icon drawn on a thread of the global pool, unless the window's thread
// needs it before that thread has begun: then it is drawn there, rather
// than waited for behind whatever else the pool has to do.
struct DrawnAhead {
    Look look;
    std::atomic<bool> begun = false;
    std::promise<QImage> promise;
    std::shared_future<QImage> image = promise.get_future().share();
    QByteArray svg;
    bool symbolic;

    DrawnAhead(const QByteArray& svg, bool symbolic, const Look& look)
        : look(look), svg(svg), symbolic(symbolic)
    {
    }

    static std::shared_ptr<DrawnAhead> start(const QByteArray& svg, bool symbolic, const Look& look)
    {
        auto ahead = std::make_shared<DrawnAhead>(svg, symbolic, look);
        QThreadPool::globalInstance()->start([ahead] { ahead->draw(); });
        return ahead;
    }

    void draw()
    {
        if (begun.exchange(true))
            return;
        try {
            promise.set_value(drawIcon(svg, symbolic, look));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }

    QImage take()
    {
        draw();
        return image.get();
    }

    // Not left drawing after its icon, nor drawn for it.
    void abandon()
    {
        if (begun.exchange(true))
            image.wait();
    }
};

class PaletteIconEngine final : public QIconEngine {
public:
    explicit PaletteIconEngine(QByteArray svg) : svg_(std::move(svg))
    {
        static const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{6}"));
        symbolic_ = svg_.contains(kInk.data());
        for (const QRegularExpressionMatch& match : colour.globalMatch(QString::fromLatin1(svg_)))
            symbolic_ = symbolic_ && match.capturedView() == kInk;
    }

    // Every toolbar and menu draws it at 16 pixels: drawn ahead at that size
    // for the primary screen while the window is built.
    void drawAhead()
    {
        const qreal ratio =
            QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
        ahead_ = DrawnAhead::start(svg_, symbolic_, lookOn(QApplication::palette(), QSize(16, 16) * ratio));
    }

    ~PaletteIconEngine() override
    {
        if (ahead_)
            ahead_->abandon();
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

        const Look look = lookOn(palette, size);
        QImage image;
        if (ahead_ && ahead_->look == look)
            image = ahead_->take();
        else
            image = drawIcon(svg_, symbolic_, look);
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
    std::shared_ptr<DrawnAhead> ahead_;
};

} // namespace

QIcon paletteIcon(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto* engine = new PaletteIconEngine(file.readAll());
    engine->drawAhead();
    return QIcon(engine);
}

} // namespace velmora
