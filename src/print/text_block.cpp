/*
 * Lays paragraphs out in device units, one QTextLayout each, stacked at a fixed line pitch. The
 * constructor does all the layout; drawing, glyph runs and the walk over characters only read the
 * finished layouts. An engine given in the options takes the font's place paragraph by paragraph,
 * wherever engineCovers finds the whole text in its face.
 */
#include "print/text_block.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cstdint>
#include <vector>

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

bool engineCovers(const QRawFont& engine, QStringView text)
{
    // For each character of the Basic Multilingual Plane: 0 not asked yet,
    // 1 in the face, 2 not.
    struct Coverage {
        QString face;
        std::vector<std::uint8_t> known = std::vector<std::uint8_t>(0x10000);
    };
    // One list per thread, so the lookups need no lock; each face costs a table of 64 KiB once.
    thread_local std::vector<Coverage> faces;
    // The size is not part of the key: a face has the same characters at every size, so its sizes
    // share one table.
    const QString face = engine.familyName() + u'|' + engine.styleName();
    auto coverage = std::ranges::find(faces, face, &Coverage::face);
    if (coverage == faces.end())
        coverage = faces.insert(faces.end(), Coverage{face});
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair lies beyond the table and is asked of the engine each time.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!engine.supportsCharacter(QChar::surrogateToUcs4(c, text[i + 1])))
                return false;
            ++i;
            continue;
        }
        std::uint8_t& known = coverage->known[c.unicode()];
        if (known == 0)
            known = engine.supportsCharacter(c) ? 1 : 2;
        if (known == 2)
            return false;
    }
    return true;
}

TextBlock::TextBlock(const QStringList& paragraphs, const QFont& font, const QPaintDevice& device,
                     const Options& options)
    : options_(options)
{
    QTextOption textOption;
    textOption.setWrapMode(options.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    textOption.setUseDesignMetrics(true);

    double y = 0;
    for (const QString& paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, &device);
        layout->setTextOption(textOption);
        layout->setCacheEnabled(true);
        if (options.engine.isValid() && engineCovers(options.engine, paragraph))
            layout->setRawFont(options.engine);
        layout->beginLayout();
        for (bool first = true;; first = false) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            const double indent = first ? 0 : options.hangingIndent;
            // Keeps the line at least one unit wide when the hanging indent takes up the whole
            // width.
            line.setLineWidth(qMax(1.0, options.width - indent));
            double x = indent;
            // The room left beside the text. With width 200, indent 40 and text 100 wide it is 60:
            // a centred line starts at 40 + 30 = 70, a right-aligned one at 100.
            const double slack = options.width - indent - line.naturalTextWidth();
            if (options.alignment & Qt::AlignHCenter)
                x += slack / 2;
            else if (options.alignment & Qt::AlignRight)
                x += slack;
            // Centre the line's own box in its pitch.
            line.setPosition(QPointF(x, y + (options.linePitch - line.height()) / 2));
            // The pitch alone moves y, whatever the line's own height, which keeps height() equal
            // to lineCount_ times the pitch.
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

QList<QGlyphRun> TextBlock::glyphRuns() const
{
    QList<QGlyphRun> runs;
    for (const auto& layout : layouts_)
        runs += layout->glyphRuns();
    return runs;
}

void TextBlock::forEachCharacter(
    const std::function<void(const QString& character, const QGlyphRun& glyphs)>& take) const
{
    for (const auto& layout : layouts_) {
        const QString text = layout->text();
        // The index counts UTF-16 units, as glyphRuns() does, so a surrogate pair moves it by 2.
        for (qsizetype i = 0; i < text.size();) {
            const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            // One call per glyph run: a character split over several runs is passed several times,
            // one without glyphs not at all.
            for (const QGlyphRun& run : layout->glyphRuns(int(i), length))
                take(text.mid(i, length), run);
            i += length;
        }
    }
}

} // namespace velmora::report
