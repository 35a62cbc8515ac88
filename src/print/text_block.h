#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QStringList>
#include <QStringView>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;

namespace velmora::report {

/// Paragraphs laid out for painting, in device units: every line advances
/// by the same pitch, and the second and later lines of a paragraph start
/// `hangingIndent` to the right of its first line.
class TextBlock {
public:
    struct Options {
        double width = 0;
        double hangingIndent = 0;
        double linePitch = 0;
        Qt::Alignment alignment = Qt::AlignLeft; ///< horizontal part only
        bool wrap = true;
        /// When valid, the font's engine (QRawFont::fromFont) that lays the
        /// text out in place of the font where its face has every character
        /// (see engineCovers): a layout finds a QFont's engine under a lock
        /// all threads share, each time. Such a block gives glyph runs only;
        /// draw() needs a block laid out with the font.
        QRawFont engine;
    };

    /// Laid out with the font's metrics on `device`, where it will be drawn.
    TextBlock(const QStringList& paragraphs, const QFont& font, const QPaintDevice& device,
              const Options& options);

    int lineCount() const { return lineCount_; }
    double height() const { return lineCount_ * options_.linePitch; }
    /// Draws a block laid out without an `engine`.
    void draw(QPainter& painter, QPointF topLeft) const;
    /// The glyphs as draw() draws them, placed from the block's top-left.
    QList<QGlyphRun> glyphRuns() const;
    /// Calls `take` with each character (a pair of surrogates as one) and
    /// the glyphs that show it, in the order of the text.
    void forEachCharacter(
        const std::function<void(const QString& character, const QGlyphRun& glyphs)>& take) const;

private:
    Options options_;
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
    int lineCount_ = 0;
};

/// Whether the engine's face has every character of `text`, so that a
/// layout with it needs no other face. A layout with a raw font that falls
/// back to other faces leaves Qt's engines of those faces behind when the
/// thread ends, so such a text is laid out with its QFont. Remembered per
/// face and thread.
bool engineCovers(const QRawFont& engine, QStringView text);

/// The font of a report text at its size on a device.
QFont reportFont(const QString& family, double pointSize, bool bold, double fontScale);

} // namespace velmora::report
