#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

#include <memory>
#include <optional>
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
    };

    /// Laid out with the font's metrics on `device`, where it will be drawn.
    TextBlock(const QStringList& paragraphs, const QFont& font, const QPaintDevice& device,
              const Options& options);

    int lineCount() const { return lineCount_; }
    double height() const { return lineCount_ * options_.linePitch; }
    void draw(QPainter& painter, QPointF topLeft) const;

private:
    friend class TextGlyphs;
    Options options_;
    QFont deviceFont_;
    int deviceDpi_ = 0;
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
    int lineCount_ = 0;
};

/// The fonts of one thread by the device fonts that TextGlyphs name: Qt's
/// fonts belong to the thread that made them.
class RawFonts {
public:
    /// The font for `deviceFont`, which `key` names (fontKey).
    QRawFont of(const QString& key, const QFont& deviceFont);

    /// What names a device font, its resolution with it.
    static QString fontKey(const QFont& deviceFont, int dpi);

private:
    QHash<QString, QRawFont> fonts_;
};

/// A laid-out TextBlock's glyphs as plain numbers, free of the fonts that
/// shaped them: a font, its engine and its FreeType face belong to the
/// thread that laid the text out and go when it ends, so a text laid out on
/// a worker thread is drawn by the painter's thread with its own copy of the
/// same font.
class TextGlyphs {
public:
    /// The block's glyphs; nothing when a line took glyphs from a fallback
    /// font, which only a layout on the painting thread draws alike.
    static std::optional<TextGlyphs> of(const TextBlock& block);

    /// Draws the glyphs as TextBlock::draw draws the block.
    void draw(QPainter& painter, QPointF topLeft, RawFonts& fonts) const;

private:
    struct Run {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        QGlyphRun::GlyphRunFlags flags;
    };
    QFont deviceFont_;
    QString fontKey_; // made where the text is laid out, not each time it is drawn
    std::vector<Run> runs_;
};

/// The font of a report text at its size on a device.
QFont reportFont(const QString& family, double pointSize, bool bold, double fontScale);

} // namespace velmora::report
