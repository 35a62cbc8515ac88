#include "print/report_objects.h"

#include "picture/photo_image.h"
#include "picture/picture_geometry.h"

#include "print/pdf_font_face.h"
#include "print/pdf_page_content.h"
#include "print/text_block.h"

#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace velmora::report {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

QPen outlinePen(double widthMm, const PaintScale& scale)
{
    QPen pen(Qt::black, scale.toDevice(widthMm));
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

struct DeviceFont {
    QString family;
    double pointSize;
    bool bold;
    double fontScale;
    int dpi;
    QFont font;
    QRawFont engine;
};

// The pixel size Qt gives the engine of a font of `pointSize` at `dpi`.
double enginePixelSize(double pointSize, int dpi)
{
    return qRound(std::floor(pointSize * dpi / 72 * 100 + 0.5) / 100);
}

// The raw engine of `made`: Qt finds an engine under a lock all threads
// share and asks fontconfig about its face each time, which is most of a
// worker's first form while several start at once; so only the first size
// of a face on a thread is taken from Qt, and the others are made from it,
// sharing the face the thread has open.
QRawFont engineOf(const DeviceFont& made, const std::vector<DeviceFont>& fonts)
{
    for (const DeviceFont& other : fonts) {
        if (!other.engine.isValid() || other.family != made.family || other.bold != made.bold ||
            other.dpi != made.dpi)
            continue;
        QRawFont engine = other.engine;
        engine.setPixelSize(enginePixelSize(made.font.pointSizeF(), made.dpi));
        if (engine.isValid())
            return engine;
    }
    return QRawFont::fromFont(made.font);
}

// The font of a style on a device, made once for each thread: a font made
// afresh looks its engine up in Qt's shared cache, under its lock, for every
// text it lays out. For glyph runs its engine is also taken as a raw font,
// which a layout uses without that lock.
QFont deviceFont(const TextStyle& style, double fontScale, const QPaintDevice& device,
                 QRawFont* engine = nullptr)
{
    constexpr std::size_t kKept = 64; // sizes at a few zoom levels of the preview
    thread_local std::vector<DeviceFont> fonts;
    const int dpi = device.logicalDpiY();
    auto found = std::ranges::find_if(fonts, [&](const DeviceFont& made) {
        return made.pointSize == style.pointSize && made.bold == style.bold && made.fontScale == fontScale &&
               made.dpi == dpi && made.family == style.family;
    });
    if (found == fonts.end()) {
        if (fonts.size() >= kKept)
            fonts.clear();
        const QFont font(reportFont(style.family, style.pointSize, style.bold, fontScale), &device);
        found =
            fonts.insert(fonts.end(), {style.family, style.pointSize, style.bold, fontScale, dpi, font, {}});
    }
    if (engine) {
        if (!found->engine.isValid())
            found->engine = engineOf(*found, fonts);
        *engine = found->engine;
    }
    return found->font;
}

// Lays paragraphs out inside the object's rect, less the padding, aligned
// vertically as the style says; `topLeft` is where the block is drawn. A
// block `forGlyphRuns` gives glyph runs only, no drawing.
TextBlock layOutText(const PaintScale& scale, const QRectF& rect, const TextStyle& style,
                     const QStringList& paragraphs, double hangingIndentPt, const QPaintDevice& device,
                     QPointF& topLeft, bool forGlyphRuns)
{
    const QRectF box = scale.toDevice(rect);
    const double padding = scale.toDevice(style.padding);
    const QRectF inner = box.adjusted(padding, padding, -padding, -padding);

    TextBlock::Options options;
    options.width = inner.width();
    options.hangingIndent = scale.toDevice(hangingIndentPt * kMmPerPoint);
    options.linePitch = scale.toDevice(style.pointSize * style.lineSpacing * kMmPerPoint);
    options.alignment = style.alignment & Qt::AlignHorizontal_Mask;
    options.wrap = style.wrap;
    const QFont font = deviceFont(style, scale.fontScale, device, forGlyphRuns ? &options.engine : nullptr);
    TextBlock block(paragraphs, font, device, options);

    double top = inner.top();
    const double slack = inner.height() - block.height();
    if (slack > 0 && (style.alignment & Qt::AlignVCenter))
        top += slack / 2;
    else if (slack > 0 && (style.alignment & Qt::AlignBottom))
        top += slack;
    topLeft = QPointF(inner.left(), top);
    return block;
}

// Paints paragraphs laid out by layOutText; what does not fit is clipped at
// the rect.
void paintText(QPainter& painter, const PaintScale& scale, const QRectF& rect, const TextStyle& style,
               const QStringList& paragraphs, double hangingIndentPt)
{
    if (paragraphs.isEmpty())
        return;
    painter.save();
    painter.setClipRect(scale.toDevice(rect), Qt::IntersectClip);
    painter.setPen(Qt::black);
    QPointF topLeft;
    const TextBlock block =
        layOutText(scale, rect, style, paragraphs, hangingIndentPt, *painter.device(), topLeft, false);
    block.draw(painter, topLeft);
    painter.restore();
}

// The text each glyph of the block's runs stands for where it is drawn:
// the characters it shows (a ligature shows several, a missing glyph any
// one), nothing for the second and later glyphs of a character. The faces
// learn the texts of the glyphs their character maps do not name, for the
// ToUnicode map; not the missing glyph's, which has none of its own.
std::vector<std::vector<std::optional<QString>>> glyphTexts(const TextBlock& block,
                                                            const QList<QGlyphRun>& runs)
{
    // By face, glyph and place: a glyph set twice ("88") is at two places.
    using Place = std::tuple<int, quint32, double, double>;
    std::map<Place, QString> shown;
    block.forEachCharacter([&](const QString& character, const QGlyphRun& run) {
        const int face = PdfFontFace::of(run.rawFont()).index();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            QString& text = shown[{face, glyphs[i], positions.value(i).x(), positions.value(i).y()}];
            if (i == 0)
                text += character;
        }
    });
    std::vector<std::vector<std::optional<QString>>> texts;
    for (const QGlyphRun& run : runs) {
        const PdfFontFace& face = PdfFontFace::of(run.rawFont());
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        std::vector<std::optional<QString>>& ofRun = texts.emplace_back(std::size_t(glyphs.size()));
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const auto found =
                shown.find({face.index(), glyphs[i], positions.value(i).x(), positions.value(i).y()});
            if (found == shown.end())
                continue;
            const std::uint16_t glyph = std::uint16_t(glyphs[i]);
            if (glyph != 0 && !found->second.isEmpty() && !face.mapsToText(glyph))
                face.learnText(glyph, found->second);
            ofRun[std::size_t(i)] = std::move(found->second);
            shown.erase(found);
        }
    }
    return texts;
}

// The text as a reader compares it with what it takes from a PDF.
QString withoutSpaces(const QStringList& paragraphs)
{
    QString text;
    for (const QString& paragraph : paragraphs)
        for (const QChar c : paragraph)
            if (!c.isSpace())
                text += c;
    return text;
}

// The same into a PDF page. Where the glyphs' ToUnicode entries do not read
// as the text (a missing glyph, one glyph for two characters), it is drawn
// again with the text of each glyph.
void writeText(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device, const QRectF& rect,
               const TextStyle& style, const QStringList& paragraphs, double hangingIndentPt)
{
    if (paragraphs.isEmpty())
        return;
    QPointF topLeft;
    const TextBlock block =
        layOutText(scale, rect, style, paragraphs, hangingIndentPt, device, topLeft, true);
    page.save();
    page.clip(scale.toDevice(rect));
    const qsizetype mark = page.drawn();
    const QList<QGlyphRun> runs = block.glyphRuns();
    QString readBack;
    for (const QGlyphRun& run : runs)
        page.glyphs(run, topLeft, style.bold, readBack);
    if (withoutSpaces({readBack}) != withoutSpaces(paragraphs)) {
        page.undraw(mark);
        const auto texts = glyphTexts(block, runs);
        for (qsizetype i = 0; i < runs.size(); ++i)
            page.glyphs(runs[i], topLeft, style.bold, readBack, texts[std::size_t(i)]);
    }
    page.restore();
}

// A fragment made once for the whole process: by the first thread that
// asks for `key`, while the others that ask meanwhile wait for it. One
// that could not be made is asked of `make` again the next time.
std::shared_future<PdfFragment> sharedFragment(const QByteArray& key,
                                               const std::function<PdfFragment()>& make)
{
    constexpr qsizetype kKept = 1024;
    static std::mutex mutex;
    static QHash<QByteArray, std::shared_future<PdfFragment>> fragments;
    std::promise<PdfFragment> made;
    std::shared_future<PdfFragment> fragment;
    {
        const std::lock_guard lock(mutex);
        if (const auto found = fragments.constFind(key); found != fragments.constEnd())
            return *found;
        if (fragments.size() >= kKept)
            fragments.clear();
        fragment = made.get_future().share();
        fragments.insert(key, fragment);
    }
    try {
        made.set_value(make());
    } catch (...) {
        made.set_exception(std::current_exception());
        const std::lock_guard lock(mutex);
        fragments.remove(key);
    }
    return fragment;
}

// The same for a text of the page's furniture, which every form of a
// template shows alike: laid out once, by the first thread that needs it
// (the workers that start together would each lay out all of the
// template's labels before their first form), then copied.
void writeFixedText(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device,
                    const QRectF& rect, const TextStyle& style, const QStringList& paragraphs)
{
    const double numbers[] = {rect.x(),           rect.y(),           rect.width(),
                              rect.height(),      style.pointSize,    style.padding,
                              style.lineSpacing,  scale.dotsPerMm,    scale.fontScale,
                              scale.origin.x(),   scale.origin.y(),   double(device.logicalDpiY()),
                              double(style.bold), double(style.wrap), double(style.alignment)};
    QByteArray key(reinterpret_cast<const char*>(numbers), sizeof numbers);
    for (const QString& text : {style.family, paragraphs.join(u'\n')}) {
        key += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        key += '\0';
    }
    const std::shared_future<PdfFragment> fragment = sharedFragment(key, [&] {
        PdfPageContent made;
        writeText(made, scale, device, rect, style, paragraphs, 0);
        return made.takeFragment();
    });
    page.append(fragment.get());
}

} // namespace

QStringList splitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

void ReportObject::paint(QPainter& painter, const PaintScale& scale) const
{
    paintFrame(painter, scale);
}

void ReportObject::writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice&) const
{
    writeFrame(page, scale);
}

void ReportObject::writeFrame(PdfPageContent& page, const PaintScale& scale) const
{
    if (framePen > 0)
        page.frame(scale.toDevice(rect), scale.toDevice(framePen));
}

void ReportObject::paintFrame(QPainter& painter, const PaintScale& scale) const
{
    if (framePen <= 0)
        return;
    painter.save();
    painter.setPen(outlinePen(framePen, scale));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(scale.toDevice(rect));
    painter.restore();
}

void RectObject::paint(QPainter& painter, const PaintScale& scale) const
{
    if (fill.isValid())
        painter.fillRect(scale.toDevice(rect), fill);
    paintFrame(painter, scale);
}

void RectObject::writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice&) const
{
    if (fill.isValid())
        page.fill(scale.toDevice(rect), fill);
    writeFrame(page, scale);
}

void LineObject::writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice&) const
{
    page.line(scale.toDevice(rect.topLeft()), scale.toDevice(rect.bottomRight()), scale.toDevice(framePen));
}

void LineObject::paint(QPainter& painter, const PaintScale& scale) const
{
    painter.save();
    QPen pen = outlinePen(framePen, scale);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(scale.toDevice(rect.topLeft()), scale.toDevice(rect.bottomRight()));
    painter.restore();
}

void MemoObject::setText(const QString& text)
{
    lines_ = splitTextLines(text);
}

QString MemoObject::text() const
{
    QString text;
    for (const QString& line : lines_)
        text += line + QStringLiteral("\r\n");
    return text;
}

void MemoObject::paint(QPainter& painter, const PaintScale& scale) const
{
    paintText(painter, scale, rect, style, lines_, 0);
    paintFrame(painter, scale);
}

void MemoObject::writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const
{
    if (name.isEmpty())
        writeFixedText(page, scale, device, rect, style, lines_);
    else
        writeText(page, scale, device, rect, style, lines_, 0);
    writeFrame(page, scale);
}

void RichTextObject::setText(const QString& text)
{
    paragraphs_ = splitTextLines(text);
}

void RichTextObject::paint(QPainter& painter, const PaintScale& scale) const
{
    paintText(painter, scale, rect, style, paragraphs_, hangingIndent);
    paintFrame(painter, scale);
}

void RichTextObject::writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice& device) const
{
    writeText(page, scale, device, rect, style, paragraphs_, hangingIndent);
    writeFrame(page, scale);
}

QImage PictureObject::image() const
{
    if (!picture.isNull() || jpeg.isEmpty())
        return picture;
    try {
        return decodePicture(PhotoKind::Jpeg, std::string_view(jpeg.constData(), std::size_t(jpeg.size())));
    } catch (const std::exception&) {
        return {};
    }
}

// Where the picture goes and at what size: a camera's photo is many times
// larger than its frame, and 300 dots per inch are plenty on paper and keep a
// PDF small. It keeps its aspect: fitted within the frame and centred.
struct PictureObject::Placement {
    QRectF target;
    QSize enough;
    bool oversized = false;
};

PictureObject::Placement PictureObject::placement(const PaintScale& scale) const
{
    const QSize size = pictureSize();
    Placement placed;
    placed.target = fittedRect(size, scale.toDevice(rect));
    placed.enough = (fittedRect(size, QRectF(QPointF(), rect.size())).size() * (300 / 25.4))
                        .boundedTo(placed.target.size())
                        .toSize();
    placed.oversized = size.width() > 2 * placed.enough.width() && size.height() > 2 * placed.enough.height();
    return placed;
}

void PictureObject::paint(QPainter& painter, const PaintScale& scale) const
{
    if (!pictureSize().isEmpty()) {
        const Placement placed = placement(scale);
        const QImage pixels = image();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placed.target,
                          placed.oversized
                              ? pixels.scaled(placed.enough, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              : pixels);
        painter.restore();
    }
    paintFrame(painter, scale);
}

void PictureObject::writePdf(PdfPageContent& page, const PaintScale& scale, const QPaintDevice&) const
{
    if (!pictureSize().isEmpty()) {
        const Placement placed = placement(scale);
        if (!placed.oversized && !jpeg.isEmpty() && pdfTakesJpeg(jpegHeader)) {
            // As its own bytes: no decoding and encoding again, no loss.
            page.image(placed.target, pdfJpegImage(jpeg, jpegHeader));
        } else if (const QImage pixels = image(); !pixels.isNull()) {
            page.image(placed.target,
                       pdfPixelImage(placed.oversized ? pixels.scaled(placed.enough, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation)
                                                      : pixels));
        }
    }
    writeFrame(page, scale);
}

} // namespace velmora::report
