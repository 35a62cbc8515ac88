#include "print/report_objects.h"

#include "picture/photo_image.h"
#include "picture/picture_geometry.h"

#include "print/pdf_jpeg_images.h"
#include "print/text_block.h"

#include <QPainter>

#include <optional>

namespace velmora::report {

// A text laid out ahead of its painting, maybe on another thread, with all
// it was laid out from.
struct PreparedText {
    QRectF rect;
    TextStyle style;
    QStringList paragraphs;
    double hangingIndent = 0;
    double dotsPerMm = 0;
    double fontScale = 0;
    QPointF origin;
    int dpi = 0;
    std::optional<TextGlyphs> glyphs;
    QPointF topLeft;

    bool sameAs(const PreparedText& other) const
    {
        return rect == other.rect && style == other.style && paragraphs == other.paragraphs &&
               hangingIndent == other.hangingIndent && dotsPerMm == other.dotsPerMm &&
               fontScale == other.fontScale && origin == other.origin && dpi == other.dpi;
    }
};

namespace {

constexpr double kMmPerPoint = 25.4 / 72;

QPen outlinePen(double widthMm, const PaintScale& scale)
{
    QPen pen(Qt::black, scale.toDevice(widthMm));
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Lays paragraphs out inside the object's rect, less the padding, aligned
// vertically as the style says; `topLeft` is where the block is drawn.
TextBlock layOutText(const PaintScale& scale, const QRectF& rect, const TextStyle& style,
                     const QStringList& paragraphs, double hangingIndentPt, const QPaintDevice& device,
                     QPointF& topLeft)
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
    TextBlock block(paragraphs, reportFont(style.family, style.pointSize, style.bold, scale.fontScale),
                    device, options);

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
               const QStringList& paragraphs, double hangingIndentPt, const PreparedText* prepared)
{
    if (paragraphs.isEmpty())
        return;
    painter.save();
    painter.setClipRect(scale.toDevice(rect), Qt::IntersectClip);
    painter.setPen(Qt::black);
    const PreparedText wanted{rect,
                              style,
                              paragraphs,
                              hangingIndentPt,
                              scale.dotsPerMm,
                              scale.fontScale,
                              scale.origin,
                              painter.device()->logicalDpiY()};
    if (scale.rawFonts && prepared && prepared->sameAs(wanted)) {
        prepared->glyphs->draw(painter, prepared->topLeft, *scale.rawFonts);
    } else {
        QPointF topLeft;
        const TextBlock block =
            layOutText(scale, rect, style, paragraphs, hangingIndentPt, *painter.device(), topLeft);
        block.draw(painter, topLeft);
    }
    painter.restore();
}

std::shared_ptr<const PreparedText> prepareText(const PaintScale& scale, const QPaintDevice& device,
                                                const QRectF& rect, const TextStyle& style,
                                                const QStringList& paragraphs, double hangingIndentPt)
{
    if (paragraphs.isEmpty())
        return nullptr;
    auto prepared =
        std::make_shared<PreparedText>(PreparedText{rect, style, paragraphs, hangingIndentPt, scale.dotsPerMm,
                                                    scale.fontScale, scale.origin, device.logicalDpiY()});
    const TextBlock block =
        layOutText(scale, rect, style, paragraphs, hangingIndentPt, device, prepared->topLeft);
    prepared->glyphs = TextGlyphs::of(block);
    if (!prepared->glyphs)
        return nullptr;
    return prepared;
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
    prepared_.reset();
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
    paintText(painter, scale, rect, style, lines_, 0, prepared_.get());
    paintFrame(painter, scale);
}

void MemoObject::layOut(const PaintScale& scale, const QPaintDevice& device)
{
    prepared_ = prepareText(scale, device, rect, style, lines_, 0);
}

void RichTextObject::setText(const QString& text)
{
    paragraphs_ = splitTextLines(text);
    prepared_.reset();
}

void RichTextObject::paint(QPainter& painter, const PaintScale& scale) const
{
    paintText(painter, scale, rect, style, paragraphs_, hangingIndent, prepared_.get());
    paintFrame(painter, scale);
}

void RichTextObject::layOut(const PaintScale& scale, const QPaintDevice& device)
{
    prepared_ = prepareText(scale, device, rect, style, paragraphs_, hangingIndent);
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

void PictureObject::paint(QPainter& painter, const PaintScale& scale) const
{
    const QSize size = pictureSize();
    if (!size.isEmpty()) {
        // A camera's photo is many times larger than its frame; 300 dots per
        // inch are plenty on paper and keep a PDF small.
        // It keeps its aspect: fitted within the frame and centred.
        const QRectF target = fittedRect(size, scale.toDevice(rect));
        const QSize enough = (fittedRect(size, QRectF(QPointF(), rect.size())).size() * (300 / 25.4))
                                 .boundedTo(target.size())
                                 .toSize();
        const bool oversized = size.width() > 2 * enough.width() && size.height() > 2 * enough.height();
        if (scale.jpegImages && !oversized && !jpeg.isEmpty() && pdfTakesJpeg(jpegHeader)) {
            // As its own bytes: no decoding and encoding again, no loss.
            scale.jpegImages->drawJpeg(painter, target, jpeg, jpegHeader);
            paintFrame(painter, scale);
            return;
        }
        const QImage pixels = image();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, oversized
                                      ? pixels.scaled(enough, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                      : pixels);
        painter.restore();
    }
    paintFrame(painter, scale);
}

} // namespace velmora::report
