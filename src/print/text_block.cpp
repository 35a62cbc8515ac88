#include "print/text_block.h"

#include <QPainter>
#include <QTextOption>

namespace velmora::report {

QFont reportFont(const QString& family, double pointSize, bool bold, double fontScale)
{
    QFont font(family);
    font.setPointSizeF(pointSize * fontScale);
    font.setBold(bold);
    // Unhinted outlines scale linearly, so a page wraps the same at every
    // zoom of the preview and on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextBlock::TextBlock(const QStringList& paragraphs, const QFont& font, const QPaintDevice& device,
                     const Options& options)
    : options_(options), deviceFont_(font, &device), deviceDpi_(device.logicalDpiY())
{
    QTextOption textOption;
    textOption.setWrapMode(options.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    textOption.setUseDesignMetrics(true);

    double y = 0;
    for (const QString& paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, &device);
        layout->setTextOption(textOption);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (bool first = true;; first = false) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            const double indent = first ? 0 : options.hangingIndent;
            line.setLineWidth(qMax(1.0, options.width - indent));
            double x = indent;
            const double slack = options.width - indent - line.naturalTextWidth();
            if (options.alignment & Qt::AlignHCenter)
                x += slack / 2;
            else if (options.alignment & Qt::AlignRight)
                x += slack;
            // Centre the line's own box in its pitch.
            line.setPosition(QPointF(x, y + (options.linePitch - line.height()) / 2));
            y += options.linePitch;
            ++lineCount_;
        }
        layout->endLayout();
        layouts_.push_back(std::move(layout));
    }
}

void TextBlock::draw(QPainter& painter, QPointF topLeft) const
{
    for (const auto& layout : layouts_)
        layout->draw(&painter, topLeft);
}

QString RawFonts::fontKey(const QFont& deviceFont, int dpi)
{
    return deviceFont.key() + QLatin1Char('@') + QString::number(dpi);
}

QRawFont RawFonts::of(const QString& key, const QFont& deviceFont)
{
    auto found = fonts_.constFind(key);
    if (found == fonts_.constEnd())
        found = fonts_.insert(key, QRawFont::fromFont(deviceFont));
    return *found;
}

std::optional<TextGlyphs> TextGlyphs::of(const TextBlock& block)
{
    const QRawFont primary = QRawFont::fromFont(block.deviceFont_);
    TextGlyphs glyphs;
    glyphs.deviceFont_ = block.deviceFont_;
    glyphs.fontKey_ = RawFonts::fontKey(block.deviceFont_, block.deviceDpi_);
    for (const auto& layout : block.layouts_) {
        for (const QGlyphRun& run : layout->glyphRuns()) {
            if (run.rawFont() != primary)
                return std::nullopt;
            glyphs.runs_.push_back({run.glyphIndexes(), run.positions(), run.flags()});
        }
    }
    return glyphs;
}

void TextGlyphs::draw(QPainter& painter, QPointF topLeft, RawFonts& fonts) const
{
    const QRawFont font = fonts.of(fontKey_, deviceFont_);
    for (const Run& glyphs : runs_) {
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(glyphs.glyphs);
        run.setPositions(glyphs.positions);
        run.setFlags(glyphs.flags);
        painter.drawGlyphRun(topLeft, run);
    }
}

} // namespace velmora::report
