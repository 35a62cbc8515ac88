#include "app/editor/page_face.h"

#include "app/editor/editor_page.h"
#include "app/editor/page_layout.h"

#include <QPainter>

#include <cmath>

namespace velmora {
namespace {

FrontPageFaceAhead* faceAhead = nullptr; // used on the window's thread only

} // namespace

PageDesign pageDesign(Page page)
{
    PageDesign design;
    for (const PageRectangle& r : pageRectangles())
        if (r.page == page)
            design.cells.push_back({QRect(r.left, r.top, r.width, r.height), r.filled});
    const int labelPoints = pixelsToPoints(kPageFontPixels);
    design.captions.push_back({QRect(kTitleLeft, kTitleTop, kTitleWidth, kTitleHeight),
                               QString::fromUtf8(kPageTitle), pixelsToPoints(kTitleFontPixels), true});
    for (const PageLabel& label : pageLabels())
        if (label.page == page)
            design.captions.push_back({QRect(label.left, label.top, label.width, label.height),
                                       QString::fromUtf8(label.caption), labelPoints, label.singleLine});
    return design;
}

void paintPageFace(QPainter& painter, QSize size, const PageDesign& design)
{
    const int width = size.width();
    const int height = size.height();
    painter.fillRect(QRect(QPoint(0, 0), size), kPageFace);
    // A raised bevel around the page.
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, width - 1, 0);
    painter.drawLine(0, 0, 0, height - 1);
    painter.setPen(QColor(160, 160, 160));
    painter.drawLine(0, height - 1, width - 1, height - 1);
    painter.drawLine(width - 1, 0, width - 1, height - 1);

    painter.setPen(QPen(Qt::black, 1));
    const QColor fill(kCellFill.red, kCellFill.green, kCellFill.blue);
    for (const PageCell& cell : design.cells) {
        painter.setBrush(cell.filled ? QBrush(fill) : QBrush(Qt::NoBrush));
        // The outline lies inside the cell, as the form's rectangles do.
        painter.drawRect(cell.rect.adjusted(0, 0, -1, -1));
    }
    painter.setBrush(Qt::NoBrush);
    for (const PageCaption& caption : design.captions) {
        painter.setFont(pageFont(caption.fontPoints));
        const int wrap = caption.singleLine ? Qt::TextSingleLine : Qt::TextWordWrap;
        painter.drawText(caption.rect, int(Qt::AlignCenter) | wrap, caption.text);
    }
}

FrontPageFaceAhead::FrontPageFaceAhead(qreal devicePixelRatio) : ratio_(devicePixelRatio)
{
    // At a fractional ratio the panel's place in the window falls between
    // pixels, where its face would not be drawn as here.
    if (std::floor(ratio_) != ratio_ || ratio_ < 1)
        return;
    drawing_ = std::async(std::launch::async, [ratio = ratio_] {
        const QSize size(kPageWidth, kPageHeight);
        // Opaque, as a window's backing store is: the captions' glyphs are
        // blended as there.
        QImage image(size * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        paintPageFace(painter, size, pageDesign(Page::Front));
        return image;
    });
    faceAhead = this;
}

FrontPageFaceAhead::~FrontPageFaceAhead()
{
    if (faceAhead == this)
        faceAhead = nullptr;
    if (drawing_.valid())
        drawing_.wait();
}

QImage FrontPageFaceAhead::face(qreal devicePixelRatio)
{
    if (!faceAhead || faceAhead->ratio_ != devicePixelRatio)
        return {};
    if (faceAhead->drawing_.valid())
        faceAhead->face_ = faceAhead->drawing_.get();
    return faceAhead->face_;
}

} // namespace velmora
